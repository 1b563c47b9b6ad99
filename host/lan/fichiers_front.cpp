#include "lan/fichiers_front.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lan/texte.h"

namespace zephal::lan {
namespace {

// Debug builds also serve the front end being developed, from ../dist; builds
// meant for users serve only what is embedded.
constexpr bool kDossierDeveloppement = ZEPHAL_LAN_DOSSIER_DEV != 0;

std::optional<Asset> lire_dossier_developpement(std::string_view relatif) {
  if (relatif.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path chemin = std::filesystem::path("../dist") / std::string(relatif);
  std::error_code erreur;
  if (!std::filesystem::is_regular_file(chemin, erreur)) return std::nullopt;
  std::ifstream fichier(chemin, std::ios::binary);
  if (!fichier) return std::nullopt;
  std::stringstream contenu;
  contenu << fichier.rdbuf();
  return Asset{contenu.str(), type_mime_pour(chemin.filename().string())};
}

}  // namespace

bool est_page_application(std::string_view chemin) {
  if (chemin == "/" || chemin == "/rejoindre-equipe" || chemin.starts_with("/rejoindre-equipe/")) return true;
  std::size_t barre = chemin.rfind('/');
  std::string_view dernier = barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
  return dernier.find('.') == std::string_view::npos;
}

std::string inserer_marqueur(std::string_view page) {
  constexpr std::string_view kFinTete = "</head>";
  if (page.find(kFinTete) == std::string_view::npos) return std::string(kMarqueurPage) + std::string(page);
  std::string resultat;
  resultat.reserve(page.size() + kMarqueurPage.size());
  std::size_t debut = 0;
  for (std::size_t position = page.find(kFinTete); position != std::string_view::npos;
       position = page.find(kFinTete, position + kFinTete.size())) {
    resultat.append(page.substr(debut, position - debut)).append(kMarqueurPage);
    debut = position;
  }
  resultat.append(page.substr(debut));
  return resultat;
}

std::optional<Asset> chercher_fichier_front(std::string_view chemin, const LectureAsset& lecture) {
  while (chemin.starts_with('/')) chemin.remove_prefix(1);
  if (chemin.find("..") != std::string_view::npos) return std::nullopt;
  if (lecture) {
    if (auto asset = lecture(chemin)) return asset;
  }
  if constexpr (kDossierDeveloppement) return lire_dossier_developpement(chemin);
  return std::nullopt;
}

ReponseHttp repondre_fichier_front(std::string_view chemin, const LectureAsset& lecture) {
  if (est_page_application(chemin)) {
    auto entree = chercher_fichier_front("index.html", lecture);
    if (!entree) return reponse_texte(404, "index.html introuvable");
    return {200, std::string(kTypeHtml), inserer_marqueur(utf8_valide(entree->contenu))};
  }
  auto fichier = chercher_fichier_front(chemin, lecture);
  if (!fichier) return reponse_texte(404, "Not Found");
  return {200, std::string(fichier->type_mime), std::move(fichier->contenu)};
}

}  // namespace zephal::lan
