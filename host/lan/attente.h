#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "http/reponse_http.h"
#include "http/requete_http.h"

// The held request of phones: GET /api/wifi/attente?revision=N with the
// session's bearer token is answered as soon as the host's revision is not N,
// or after the delay with the same revision, so that a phone sees a change at
// once instead of at its next poll. A phone that only polls the snapshot keeps
// working: this route is an addition.
namespace zephal::lan {

using namespace zephal::http;
using namespace std::chrono_literals;

struct ContexteApi;

inline constexpr std::string_view kCheminAttente = "/api/wifi/attente";

// A held request costs an answering thread for its whole wait: a few per
// address (a phone holds one, a tab reloading may briefly hold a second), and
// about half of the server's answering threads in all, so that other requests
// always find one.
inline constexpr auto kDelaiAttente = 25s;
inline constexpr std::size_t kAttentesParAdresseMax = 4;
inline constexpr std::size_t kAttentesMax = 64;

struct LimitesAttente {
  std::chrono::milliseconds delai = kDelaiAttente;
  std::size_t par_adresse = kAttentesParAdresseMax;
  std::size_t total = kAttentesMax;
};

inline constexpr std::string_view kMessageAttentesSaturees =
    "Trop de demandes en attente : l'appareil interrogera le serveur périodiquement.";

// The revision a query such as "revision=12" names; nothing when absent or not
// a decimal integer.
std::optional<std::uint64_t> revision_demandee(std::string_view requete);

// Answers the held route: 401 without a valid session (checked again when the
// wait ends), 429 past the caps, else 200 {"ok": true, "revision": n}. Takes the
// state's lock itself and releases it while waiting.
ReponseHttp repondre_attente(const RequeteHttp& requete, const ContexteApi& contexte);

}  // namespace zephal::lan
