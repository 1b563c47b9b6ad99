#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lan/wifi_state.h"

namespace zephal::lan {

// A new bearer token: 32 bytes of the system's secure random source as 64 lowercase
// hexadecimal characters. Only its SHA-256 is kept.
std::expected<std::string, std::string> nouveau_jeton();

// Checks the bearer token of a request: on success, refreshes the session's last
// activity and returns a copy of its account; otherwise the French refusal (401).
// Expiry, inactivity and a deactivated account revoke the session for good.
std::expected<Json, std::string> verifier_session(WifiState& etat, std::string_view jeton,
                                                  std::uint64_t maintenant_ms);

// Marks revoked every session whose stored token (a SHA-256) equals `condense`,
// compared in constant time; an empty token never matches.
void revoquer_sessions(WifiState& etat, std::string_view condense);

// Login throttling by identifier: after kEchecsAvantBlocage consecutive failures,
// logins are refused for 30 s, doubling with each further failure up to 15 min.
inline constexpr unsigned kEchecsAvantBlocage = 5;
inline constexpr std::uint64_t kPremierBlocageMs = 30'000;
inline constexpr std::uint64_t kBlocageMaxMs = 900'000;

// Milliseconds left before the identifier may try again, when it is blocked.
std::optional<std::uint64_t> attente_connexion(const EchecsConnexion& echecs, std::uint64_t maintenant_ms);
void noter_echec_connexion(EchecsConnexion& echecs, std::uint64_t maintenant_ms);

}  // namespace zephal::lan
