#include "lan/routes_api.h"

#include <mutex>
#include <string_view>

#include "lan/json_outils.h"
#include "lan/routes_internes.h"

namespace zephal::lan {
namespace {

using Route = ReponseApi (*)(WifiState&, const Appel&);

struct EntreeRoute {
  std::string_view methode;
  std::string_view chemin;
  Route route;
};

constexpr EntreeRoute kRoutes[] = {
    {"GET", "/api/wifi/info", route_info},          {"GET", "/api/wifi/salt", route_salt},
    {"POST", "/api/wifi/login", route_login},       {"POST", "/api/wifi/logout", route_logout},
    {"POST", "/api/wifi/mutate", route_mutate},     {"GET", "/api/wifi/snapshot", route_snapshot},
    {"POST", "/api/wifi/rejoindre", route_rejoindre},
};

}  // namespace

ReponseApi erreur_api(int code, std::string_view message) {
  Json document = Json::object();
  document["ok"] = false;
  document["erreur"] = message;
  return {code, std::move(document)};
}

std::optional<ReponseHttp> repondre_api(const RequeteHttp& requete, const ContexteApi& contexte) {
  for (const EntreeRoute& entree : kRoutes) {
    if (entree.methode != requete.methode || entree.chemin != requete.chemin) continue;
    Json corps = requete.methode == "POST" ? lire_corps_json(requete.corps) : Json::object();
    std::function<void(const WifiState&)> persister = [&](const WifiState& etat) {
      persister_etat(contexte.dossier, etat);
    };
    ReponseApi reponse;
    {
      std::lock_guard verrou(contexte.partage->verrou);
      Appel appel{requete, corps, contexte.horloge(), persister};
      reponse = entree.route(contexte.partage->etat, appel);
    }
    if (reponse.morceaux.empty()) return reponse_json(reponse.code, reponse.document);
    std::size_t taille = 0;
    for (const auto& morceau : reponse.morceaux) taille += morceau->size();
    std::string texte;
    texte.reserve(taille);
    for (const auto& morceau : reponse.morceaux) texte.append(*morceau);
    return ReponseHttp{reponse.code, std::string(kTypeJson), std::move(texte)};
  }
  return std::nullopt;
}

}  // namespace zephal::lan
