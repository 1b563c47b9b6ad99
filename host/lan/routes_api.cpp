/*
 * Routes the JSON API. A fixed table maps method and path to a route function. budget_corps_api
 * decides how many body bytes to keep before the body is read. repondre_api parses the body under
 * a semaphore, then runs the route under the shared lock with an Appel carrying the request, body,
 * time and a persist callback. After unlocking, it wakes the held requests and the mutation
 * listener and assembles the answer, joining the shared pieces of a snapshot into one body.
 */
#include "lan/routes_api.h"

#include <mutex>
#include <semaphore>
#include <string_view>

#include "http/json_outils.h"
#include "lan/politique_origine.h"
#include "lan/routes_internes.h"
#include "lan/sessions.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

using Route = ReponseApi (*)(WifiState&, const Appel&);

struct EntreeRoute {
  std::string_view methode;
  std::string_view chemin;
  Route route;
};

constexpr EntreeRoute kRoutes[] = {
    {"GET", "/api/wifi/info", route_info},
    {"GET", "/api/wifi/salt", route_salt},
    {"POST", "/api/wifi/login", route_login},
    {"POST", "/api/wifi/logout", route_logout},
    {"POST", "/api/wifi/mutate", route_mutate},
    {"GET", "/api/wifi/snapshot", route_snapshot},
    {"POST", "/api/wifi/rejoindre", route_rejoindre},
};

// Linear search in which method and path must both match exactly, so a known path with another
// method finds nothing.
const EntreeRoute* route_de(const RequeteHttp& requete) {
  for (const EntreeRoute& entree : kRoutes) {
    if (entree.methode == requete.methode && entree.chemin == requete.chemin) return &entree;
  }
  return nullptr;
}

// Limits concurrent body parses to kAnalysesSimultaneesMax. Liberation releases the slot on
// return, and also when lire_corps_json throws.
std::counting_semaphore<kAnalysesSimultaneesMax> analyses(kAnalysesSimultaneesMax);

Json analyser_corps(const RequeteHttp& requete) {
  // A GET or an empty POST gets an empty object, so routes read fields from it the same way.
  if (requete.methode != "POST" || requete.corps.empty()) return Json::object();
  analyses.acquire();
  struct Liberation {
    ~Liberation() { analyses.release(); }
  } liberation;
  return lire_corps_json(requete.corps);
}

}  // namespace

std::optional<std::size_t> budget_corps_api(const RequeteHttp& requete, const ContexteApi& contexte) {
  const EntreeRoute* entree = route_de(requete);
  // Nothing is kept for an unknown route, a GET or a refused origin.
  if (entree == nullptr || entree->methode != "POST" || !origine_acceptee(requete)) return 0;
  if (entree->route != route_mutate) return kBudgetCorpsAcces;
  // try_to_lock avoids blocking the reader. When the state is busy, nullopt asks the caller to
  // retry, and only a session that may write gets the full size.
  std::unique_lock verrou(contexte.partage->verrou, std::try_to_lock);
  if (!verrou.owns_lock()) return std::nullopt;
  return session_peut_ecrire(contexte.partage->etat, requete.jeton, contexte.horloge()) ? kTailleMaxCorps : 0;
}

ReponseApi erreur_api(int code, std::string_view message) {
  Json document = Json::object();
  document["ok"] = false;
  document["erreur"] = message;
  return {code, std::move(document)};
}

std::optional<ReponseHttp> repondre_api(const RequeteHttp& requete, const ContexteApi& contexte) {
  // The held-request path is served before the route table and outside the shared lock taken
  // below.
  if (requete.methode == "GET" && requete.chemin == kCheminAttente) return repondre_attente(requete, contexte);
  const EntreeRoute* entree = route_de(requete);
  if (entree == nullptr) return std::nullopt;
  // Origin is checked before parsing, so a refused body is never parsed.
  if (requete.methode == "POST" && !origine_acceptee(requete)) return reponse_erreur(403, kMessageOrigineRefusee);
  Json corps = analyser_corps(requete);
  ReponseApi reponse;
  std::function<void()> signal_mutations;
  bool changement = false;
  {
    std::lock_guard verrou(contexte.partage->verrou);
    WifiState& etat = contexte.partage->etat;
    // The revision and mutation count are taken before the route runs, so that any change it makes
    // can be detected afterwards.
    const std::uint64_t revision = etat.revision;
    const std::size_t mutations = etat.mutations.size();
    std::uint64_t maintenant = contexte.horloge();
    // The callback captures maintenant by reference, drops finished sessions, then writes the
    // state file.
    std::function<void(WifiState&)> persister = [&](WifiState& etat) {
      retirer_sessions_terminees(etat, maintenant);
      persister_etat(contexte.dossier, etat);
    };
    Appel appel{requete, corps, maintenant, persister};
    reponse = entree->route(etat, appel);
    // Held requests wait for a new revision or the end of their session.
    changement = etat.revision != revision || entree->route == route_logout;
    // The listener is copied under the lock and called only after the lock is released.
    if (etat.mutations.size() > mutations) signal_mutations = contexte.partage->signal_mutations;
  }
  // Waiters are notified after the lock is released, so they can take it at once.
  if (changement) contexte.partage->changement.notify_all();
  if (signal_mutations) signal_mutations();
  // The lock is released: the answer is assembled and written without it.
  if (reponse.morceaux.empty()) {
    ReponseHttp http = reponse_json(reponse.code, reponse.document);
    http.entetes = std::move(reponse.entetes);
    return http;
  }
  std::size_t taille = 0;
  // The piece sizes are summed so the body is reserved once before the pieces are appended.
  for (const auto& morceau : reponse.morceaux) taille += morceau->size();
  std::string texte;
  texte.reserve(taille);
  for (const auto& morceau : reponse.morceaux) texte.append(*morceau);
  return ReponseHttp{reponse.code, std::string(kTypeJson), std::move(texte)};
}

}  // namespace zephal::lan
