#pragma once

#include <functional>

#include "lan/reponse_http.h"
#include "lan/requete_http.h"
#include "lan/wifi_state.h"

// The route handlers, called with the lock of the state held.
namespace zephal::lan {

// A route's answer: a status and a JSON document, serialized by the caller once
// the lock is released (a 4 MiB snapshot takes ~100 ms to serialize).
struct ReponseApi {
  int code;
  Json document;
};

// {"ok": false, "erreur": message}
ReponseApi erreur_api(int code, std::string_view message);

struct Appel {
  const RequeteHttp& requete;
  const Json& corps;  // the body as a JSON object (empty when it was not one)
  std::uint64_t maintenant_ms;
  // Drops the ended sessions and writes the state file.
  const std::function<void(WifiState&)>& persister;
};

ReponseApi route_info(WifiState& etat, const Appel& appel);
ReponseApi route_rejoindre(WifiState& etat, const Appel& appel);
ReponseApi route_salt(WifiState& etat, const Appel& appel);
ReponseApi route_login(WifiState& etat, const Appel& appel);
ReponseApi route_logout(WifiState& etat, const Appel& appel);
ReponseApi route_snapshot(WifiState& etat, const Appel& appel);
ReponseApi route_mutate(WifiState& etat, const Appel& appel);

// An account without its credential fields.
Json vue_publique(Json compte);

}  // namespace zephal::lan
