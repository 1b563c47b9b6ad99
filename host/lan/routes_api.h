#pragma once

#include <memory>
#include <optional>

#include "lan/attente.h"
#include "lan/fichier_etat.h"
#include "lan/horloge.h"
#include "http/reponse_http.h"
#include "http/requete_http.h"
#include "lan/wifi_state.h"

namespace zephal::lan {

using namespace zephal::http;

// What the JSON routes work on: the shared state, the clock, and where the state
// file lives.
struct ContexteApi {
  std::shared_ptr<EtatPartage> partage;
  Horloge horloge;
  DossierDonnees dossier;
  LimitesAttente attente = {};
};

// Body bytes kept for a request whose header block has been read: a few KiB for
// login, logout and rejoindre, the whole body for a mutate of a session that may
// write, nothing for everything else (those bytes are read and dropped, so that
// an unauthenticated client never makes the process hold its body). Nothing
// when the state is busy: the server asks again a moment later.
inline constexpr std::size_t kBudgetCorpsAcces = 8 * 1024;
std::optional<std::size_t> budget_corps_api(const RequeteHttp& requete, const ContexteApi& contexte);

// Bodies parsed at once, the tree of each bounded by kValeursMaxCorps.
inline constexpr std::ptrdiff_t kAnalysesSimultaneesMax = 2;

// Answers a request whose method and path name an API route; nothing otherwise.
// A POST from another origin, or that is not JSON, is refused (403) first.
// The body is parsed before the lock is taken; the route reads and changes the
// state (and writes the state file) under the lock, and the caller writes the
// answer to the socket after the lock is released.
std::optional<ReponseHttp> repondre_api(const RequeteHttp& requete, const ContexteApi& contexte);

}  // namespace zephal::lan
