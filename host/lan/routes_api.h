#pragma once

#include <memory>
#include <optional>

#include "lan/fichier_etat.h"
#include "lan/horloge.h"
#include "lan/reponse_http.h"
#include "lan/requete_http.h"
#include "lan/wifi_state.h"

namespace zephal::lan {

// What the JSON routes work on: the shared state, the clock, and where the state
// file lives.
struct ContexteApi {
  std::shared_ptr<EtatPartage> partage;
  Horloge horloge;
  DossierDonnees dossier;
};

// Answers a request whose method and path name an API route; nothing otherwise.
// The body is parsed before the lock is taken; the route reads and changes the
// state (and writes the state file) under the lock, and the caller writes the
// answer to the socket after the lock is released.
std::optional<ReponseHttp> repondre_api(const RequeteHttp& requete, const ContexteApi& contexte);

}  // namespace zephal::lan
