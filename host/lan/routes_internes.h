#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "http/reponse_http.h"
#include "http/requete_http.h"
#include "lan/wifi_state.h"

// The route handlers, called with the lock of the state held.
namespace zephal::lan {

using namespace zephal::http;

// A route's answer: a status and a JSON document, serialized by the caller once
// the lock is released (a 4 MiB snapshot takes ~100 ms to serialize).
// A route may instead give its body already serialised, as pieces shared with
// the state (the snapshot's data, serialised once per revision), joined after
// the lock is released.
struct ReponseApi {
  int code;
  Json document;
  std::vector<std::shared_ptr<const std::string>> morceaux = {};
  std::vector<std::pair<std::string, std::string>> entetes = {};  // e.g. Set-Cookie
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
