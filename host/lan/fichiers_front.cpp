/*
 * Serves the front end to LAN browsers. A request path is either an application page, answered
 * with index.html carrying kMarqueurPage, or a file. Files are looked up through the embedded
 * reader and, in debug builds, in ../dist. Leading slashes are stripped, and any path holding ".."
 * is refused before lookup. Files named with a content hash under /assets/ are cached as
 * immutable; others are not stored.
 */
#include "lan/fichiers_front.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "http/texte.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

// Debug builds also serve the front end being developed, from ../dist; builds
// meant for users serve only what is embedded.
constexpr bool kDossierDeveloppement = ZEPHAL_LAN_DOSSIER_DEV != 0;

std::optional<Asset> lire_dossier_developpement(std::string_view relatif) {
  if (relatif.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path chemin = std::filesystem::path("../dist") / std::string(relatif);
  std::error_code erreur;
  // The error_code overload keeps is_regular_file from throwing; directories and missing entries
  // give nothing.
  if (!std::filesystem::is_regular_file(chemin, erreur)) return std::nullopt;
  std::ifstream fichier(chemin, std::ios::binary);
  if (!fichier) return std::nullopt;
  std::stringstream contenu;
  contenu << fichier.rdbuf();
  return Asset{contenu.str(), type_mime_pour(chemin.filename().string())};
}

}  // namespace

bool est_page_application(std::string_view chemin) {
  if (chemin == "/" || chemin == "/index.html") return true;
  if (chemin == "/rejoindre-equipe" || chemin.starts_with("/rejoindre-equipe/")) return true;
  std::size_t barre = chemin.rfind('/');
  std::string_view dernier = barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
  // Otherwise only the last segment counts: "/equipe/membres" and "/v1.2/page" are pages,
  // "/assets/app.js" is not.
  return dernier.find('.') == std::string_view::npos;
}

bool est_fichier_empreinte(std::string_view chemin) {
  constexpr std::string_view kDossier = "/assets/";
  constexpr std::size_t kLongueurEmpreinte = 8;  // the bundler's default
  if (!chemin.starts_with(kDossier)) return false;
  std::string_view nom = chemin.substr(kDossier.size());
  std::size_t point = nom.find('.');
  // A subfolder under /assets/, or a name without ".", is never a hashed file.
  if (nom.find('/') != std::string_view::npos || point == std::string_view::npos) return false;
  // The hash may itself hold "-": it is the last 8 characters before the first
  // ".", after a "-".
  std::string_view base = nom.substr(0, point);
  // For "/assets/index-B1x_9aZc.js" the base is "index-B1x_9aZc" (14 characters), base[5] is "-",
  // and the hash is "B1x_9aZc". At least one character must precede the "-".
  if (base.size() < kLongueurEmpreinte + 2 || base[base.size() - kLongueurEmpreinte - 1] != '-') return false;
  std::string_view empreinte = base.substr(base.size() - kLongueurEmpreinte);
  return std::all_of(empreinte.begin(), empreinte.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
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
    // debut stays on the "</head>" itself, so the next append copies it after the marker:
    // "<head></head>" becomes "<head>" + marker + "</head>".
    debut = position;
  }
  resultat.append(page.substr(debut));
  return resultat;
}

std::optional<Asset> chercher_fichier_front(std::string_view chemin, const LectureAsset& lecture) {
  while (chemin.starts_with('/')) chemin.remove_prefix(1);
  // Any "..", even inside a name such as "a..b", refuses the path, so neither the reader nor
  // ../dist sees a step out of the front end.
  if (chemin.find("..") != std::string_view::npos) return std::nullopt;
  if (lecture) {
    // The embedded reader comes first; the development folder is consulted only when the reader
    // has nothing.
    if (auto asset = lecture(chemin)) return asset;
  }
  if constexpr (kDossierDeveloppement) return lire_dossier_developpement(chemin);
  return std::nullopt;
}

ReponseHttp repondre_fichier_front(std::string_view chemin, const LectureAsset& lecture) {
  if (est_page_application(chemin)) {
    auto entree = chercher_fichier_front("index.html", lecture);
    if (!entree) return reponse_texte(404, "index.html introuvable");
    // Every page path gets the same entry page. Its bytes pass through utf8_valide before the
    // marker goes in.
    return {200, std::string(kTypeHtml), inserer_marqueur(utf8_valide(entree->octets()))};
  }
  auto fichier = chercher_fichier_front(chemin, lecture);
  if (!fichier) return reponse_texte(404, "Not Found");
  Cache cache = est_fichier_empreinte(chemin) ? Cache::Immuable : Cache::SansStockage;
  ReponseHttp reponse{200, std::string(fichier->type_mime), {}, cache};
  reponse.corps_partage = std::move(fichier->contenu);
  return reponse;
}

}  // namespace zephal::lan
