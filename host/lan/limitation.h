#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

// Throttling of guesses, in memory only. The owner's account may have no
// password: without limits anyone on the Wi-Fi could try all 10^6 PINs, or all
// 10^6 join codes within an invitation's 15 minutes.
//
// - Logins count per (identifier, client address): after kEchecsAvantBlocage
//   consecutive failures, 30 s of refusal, doubling with each further failure up
//   to 15 minutes; a success resets that pair. A device that guesses thus never
//   locks out the account's owner on another device.
// - Across all addresses an identifier takes at most kEchecsParHeureMax failures
//   an hour (ASVS 2.2.1), so many devices together gain nothing.
//   A login that carries a known-device token of that identifier (a phone the
//   collaborator has logged in from) is neither stopped nor counted by that
//   ceiling: strangers cannot lock a collaborator out of his own phone, and
//   still meet it.
// - Wrong join codes count per client address with the same back-off; a good
//   code does not reset it (a collaborator holding one reserved code could
//   otherwise go on guessing between two uses of it). Across all addresses the
//   host takes at most kCodesFauxParHeureMax wrong codes an hour; past it every
//   code is refused until the hour ends, and the owner's screen says so.
namespace zephal::lan {

inline constexpr unsigned kEchecsAvantBlocage = 5;
inline constexpr std::uint64_t kPremierBlocageMs = 30'000;
inline constexpr std::uint64_t kBlocageMaxMs = 900'000;
inline constexpr std::size_t kEchecsParHeureMax = 100;
inline constexpr std::uint64_t kFenetrePlafondMs = 3'600'000;
inline constexpr std::size_t kCodesFauxParHeureMax = 200;
// A count without a new failure for this long is forgotten (memory stays bounded).
inline constexpr std::uint64_t kOubliEchecsMs = 3'600'000;

// Consecutive failures of one key and the back-off they earned.
struct EchecsConnexion {
  unsigned consecutifs = 0;
  std::uint64_t bloque_jusqu_au_ms = 0;
  std::uint64_t dernier_echec_ms = 0;
};

// Milliseconds left before the key may try again, when it is blocked.
std::optional<std::uint64_t> attente_connexion(const EchecsConnexion& echecs, std::uint64_t maintenant_ms);
void noter_echec_connexion(EchecsConnexion& echecs, std::uint64_t maintenant_ms);

struct Limitations {
  // (lower-cased identifier, client address)
  std::map<std::pair<std::string, std::string>, EchecsConnexion> connexions;
  // Times of an identifier's failures within the last hour, oldest first.
  std::map<std::string, std::deque<std::uint64_t>> plafonds;
  // Wrong join codes by client address.
  std::map<std::string, EchecsConnexion> codes;
  // Times of the wrong join codes within the last hour, all addresses, oldest first.
  std::deque<std::uint64_t> codes_faux;
};

// Whether the identifier's hourly ceiling stops and counts a login attempt.
enum class Plafond { Applique, Exempte };

std::optional<std::uint64_t> attente_login(const Limitations& limitations, const std::string& identifiant,
                                           const std::string& adresse, std::uint64_t maintenant_ms,
                                           Plafond plafond = Plafond::Applique);
void noter_echec_login(Limitations& limitations, const std::string& identifiant, const std::string& adresse,
                       std::uint64_t maintenant_ms, Plafond plafond = Plafond::Applique);
void noter_succes_login(Limitations& limitations, const std::string& identifiant, const std::string& adresse);

std::optional<std::uint64_t> attente_code(const Limitations& limitations, const std::string& adresse,
                                          std::uint64_t maintenant_ms);
void noter_echec_code(Limitations& limitations, const std::string& adresse, std::uint64_t maintenant_ms);
// Milliseconds left before the host takes join codes again, when the ceiling
// across all addresses is reached.
std::optional<std::uint64_t> attente_codes_hote(const Limitations& limitations, std::uint64_t maintenant_ms);
// "Trop de codes d'invitation erronés ..." with the minutes left (rounded up).
std::string message_codes_hote(std::uint64_t attente_ms);

// "Trop de tentatives échouées : réessayez dans {n} secondes." (n rounded up).
std::string message_attente(std::uint64_t attente_ms);

}  // namespace zephal::lan
