#pragma once

#include <cstdint>
#include <expected>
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
std::expected<Json, std::string> verifier_session(WifiState& etat, std::string_view jeton, std::uint64_t maintenant_ms);

// Marks revoked every session whose stored token (a SHA-256) equals `condense`,
// compared in constant time; an empty token never matches.
void revoquer_sessions(WifiState& etat, std::string_view condense);

// The read-only part of the session check: the session exists and is active,
// and its account is active (a held request waits while this holds).
bool session_valide(const WifiState& etat, std::string_view jeton, std::uint64_t maintenant_ms);

// The read-only part of the session check, for deciding before a body is read
// whether it will be needed: the session exists and is active, its account is
// active and may write (a "lecteur" is refused before any body field is read).
bool session_peut_ecrire(const WifiState& etat, std::string_view jeton, std::uint64_t maintenant_ms);

// Drops revoked, expired and idle sessions: they can never be used again, and
// thousands of logins must not make the state file and the status document grow.
// Their tokens' refusals stay known in memory (the last kSessionsTermineesRetenues).
void retirer_sessions_terminees(WifiState& etat, std::uint64_t maintenant_ms);

// Before a login opens a session: ends the oldest live sessions of the account
// so that, with the new one, it has at most kSessionsParCompteMax.
void limiter_sessions_du_compte(WifiState& etat, const std::string& compte_id, std::uint64_t maintenant_ms);

}  // namespace zephal::lan
