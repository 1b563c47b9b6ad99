#include "enregistrement_fichier.h"

#include <system_error>

#include "base64.h"
#include "nettoyage_nom.h"
#include "platform/platform.h"

namespace zephal {
namespace {

constexpr std::string_view kDossierParDefaut = "ZEPHAL";
constexpr std::string_view kNomParDefaut = "document-zephal.pdf";

}  // namespace

std::filesystem::path dossier_base_enregistrement() {
  if (auto documents = platform::dossier_documents()) return *documents;
  if (auto locales = platform::dossier_donnees_locales()) return *locales;
  return platform::dossier_temporaire();
}

CommandResult enregistrer_fichier_local(std::string_view dossier_app, std::string_view nom_fichier,
                                        std::string_view contenu_base64, OuvrirApres ouvrir) {
  const std::string dossier = platform::nom_utilisable(nettoyer_nom(dossier_app, kDossierParDefaut));
  const std::string nom = platform::nom_utilisable(nettoyer_nom(nom_fichier, kNomParDefaut));

  auto octets = decoder_base64(contenu_base64);
  if (!octets) return std::unexpected(std::string("Caractère base64 invalide"));

  const std::filesystem::path dossier_cible = dossier_base_enregistrement() / dossier;
  std::error_code erreur;
  std::filesystem::create_directories(dossier_cible, erreur);
  if (erreur) return std::unexpected("Création dossier impossible : " + erreur.message());

  const std::filesystem::path chemin = dossier_cible / nom;
  if (auto ecrit = platform::ecrire_fichier(chemin, *octets); !ecrit) {
    return std::unexpected("Écriture fichier impossible : " + ecrit.error());
  }

  // Opening is a convenience: the file is saved whether or not a program starts.
  const std::string texte = platform::texte_chemin(chemin);
  if (ouvrir == OuvrirApres::Oui) (void)platform::ouvrir_avec_programme_associe(texte);
  return Json(texte);
}

}  // namespace zephal
