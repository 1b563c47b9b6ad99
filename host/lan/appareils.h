#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "lan/wifi_state.h"

// Known devices: after a successful login the phone keeps a long random token in
// an HttpOnly, SameSite=Strict cookie, bound to the account; the host keeps only
// its SHA-256 (in `WifiState::appareils` and the state file). A login attempt
// that carries a valid token of its account is not stopped by the identifier's
// hourly ceiling (see limitation.h).
namespace zephal::lan {

inline constexpr std::string_view kCookieAppareil = "zephal_appareil";
inline constexpr std::uint64_t kDureeAppareilMs = 90ull * 86'400'000;  // 90 days
inline constexpr std::size_t kAppareilsParCompteMax = 10;

// The request's Cookie header carries a live device token of this account.
bool appareil_connu(const WifiState& etat, std::string_view entete_cookie, const std::string& compte_id,
                    std::uint64_t maintenant_ms);

// A new token for this account (64 hexadecimal characters), its hash recorded;
// the account keeps its kAppareilsParCompteMax newest devices, expired ones go.
std::expected<std::string, std::string> enregistrer_appareil(WifiState& etat, const std::string& compte_id,
                                                             std::uint64_t maintenant_ms);

// The Set-Cookie value handing the token to the phone.
std::string cookie_appareil(std::string_view jeton);

// Expired devices and devices of accounts no longer published are forgotten.
void retirer_appareils_perimes(WifiState& etat, std::uint64_t maintenant_ms);

}  // namespace zephal::lan
