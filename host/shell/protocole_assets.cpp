/*
 * Answers the window's own scheme from the embedded store. servir_asset reads the requested path,
 * then falls back to the entry page, else returns a 404 text. depuis turns a stored asset into an
 * answer and adds the content policy to HTML ones.
 */
#include "shell/protocole_assets.h"

namespace zephal::shell {
namespace {

constexpr std::string_view kPolitiqueBase =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; font-src 'self' data:;";

ReponseAsset depuis(Asset asset) {
  ReponseAsset reponse;
  reponse.type_mime = std::string(asset.type_mime);
  reponse.contenu = std::string(asset.octets());
  // A prefix test, so "text/html; charset=utf-8" also gets the policy.
  if (reponse.type_mime.starts_with("text/html")) reponse.politique_securite = politique_securite_contenu();
  return reponse;
}

}  // namespace

std::string politique_securite_contenu() {
  return std::string(kPolitiqueBase) + " connect-src 'self' " + std::string(kOrigine) +
         " http://127.0.0.1:* http://localhost:*;";
}

std::string adresse_page(std::string_view page_entree) {
  while (page_entree.starts_with('/')) page_entree.remove_prefix(1);
  return std::string(kOrigine) + "/" + std::string(page_entree);
}

bool adresse_de_l_application(std::string_view adresse) {
  return adresse.starts_with(kOrigine) && adresse.substr(kOrigine.size()).starts_with('/');
}

ReponseAsset servir_asset(std::string_view chemin, const LectureAsset& lecture, std::string_view page_entree) {
  if (auto question = chemin.find('?'); question != std::string_view::npos) chemin = chemin.substr(0, question);
  if (auto asset = lecture(chemin)) return depuis(std::move(*asset));
  if (auto entree = lecture(page_entree)) return depuis(std::move(*entree));
  return ReponseAsset{404, "text/plain; charset=utf-8", std::string(page_entree) + " introuvable", std::nullopt};
}

}  // namespace zephal::shell
