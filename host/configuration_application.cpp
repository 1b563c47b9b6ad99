/*
 * Builds the shell's start-up configuration from fixed window sizes and the application's data
 * folder. The web view's data, its cache and the browser's folder each get their own subfolder
 * there.
 */
#include "configuration_application.h"

#include "platform/platform.h"

namespace zephal {
namespace {

// These are the initial window size; the minimums below are its lower bounds when the window is
// resized.
constexpr int kLargeur = 1200;
constexpr int kHauteur = 800;
// Narrow enough for the phone layouts, from 320 px wide.
constexpr int kLargeurMinimale = 360;
constexpr int kHauteurMinimale = 560;
constexpr std::string_view kIconeFenetre = "/medias/logos/logo-trelmo-256.png";

}  // namespace

std::filesystem::path dossier_application() {
  // The code falls back to the temporary folder when the platform reports no local data folder, so
  // a path is always returned.
  std::filesystem::path base = platform::dossier_donnees_locales().value_or(platform::dossier_temporaire());
  return base / "ZEPHAL" / std::string(kIdentifiantApplication);
}

shell::Configuration configuration_application(LectureAsset lecture_asset, shell::GestionnaireCommandes gestionnaire) {
  // The folder is computed once, so all three web folders share one base.
  const std::filesystem::path dossier = dossier_application();
  return shell::Configuration{
      .nom_produit = std::string(kNomProduit),
      .version = std::string(kVersion),
      .fenetre = {.libelle = "main",
                  .titre = std::string(kNomProduit),
                  .largeur = kLargeur,
                  .hauteur = kHauteur,
                  .largeur_minimale = kLargeurMinimale,
                  .hauteur_minimale = kHauteurMinimale},
      .page_entree = std::string(kPageEntree),
      .icone = std::string(kIconeFenetre),
      .lecture_asset = std::move(lecture_asset),
      .gestionnaire = std::move(gestionnaire),
      .dossier_donnees_web = dossier / "webview",
      .dossier_cache_web = dossier / "webview-cache",
      .dossier_navigateur = dossier / "navigateur",
  };
}

}  // namespace zephal
