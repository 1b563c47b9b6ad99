/*
 * Remembers an account's devices by storing in the state only the SHA-256 of the random token sent
 * as a cookie. enregistrer_appareil drops stale entries, trims the account to its cap and appends
 * a new entry. appareil_connu hashes each cookie value and looks for a live entry of the same
 * account. retirer_appareils_perimes also drops devices whose account is gone or not active.
 */
#include "lan/appareils.h"

#include <algorithm>
#include <vector>

#include "http/json_outils.h"
#include "http/texte.h"
#include "lan/sessions.h"
#include "lan/sha256.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

bool vivant(const Json& appareil, std::uint64_t maintenant_ms) {
  // A missing or invalid expiry reads as 0, so such an entry is never alive.
  return entier_positif_champ(appareil, "expire_le_ms").value_or(0) > maintenant_ms;
}

}  // namespace

bool appareil_connu(const WifiState& etat, std::string_view entete_cookie, const std::string& compte_id,
                    std::uint64_t maintenant_ms) {
  if (compte_id.empty()) return false;
  bool connu = false;
  // All cookies of that name are tried, so an extra stale cookie does not hide a valid one.
  for (std::string_view jeton : valeurs_cookie(entete_cookie, kCookieAppareil)) {
    std::string condense = sha256_hex(jeton);
    for (const Json& appareil : etat.appareils) {
      // Every entry is compared in full: the time taken does not tell which matched.
      bool meme = egal_temps_constant(texte_champ(appareil, "jeton"), condense);
      if (meme && texte_champ(appareil, "compte_id") == compte_id && vivant(appareil, maintenant_ms)) connu = true;
    }
  }
  return connu;
}

std::expected<std::string, std::string> enregistrer_appareil(WifiState& etat, const std::string& compte_id,
                                                             std::uint64_t maintenant_ms) {
  auto jeton = nouveau_jeton();
  if (!jeton) return jeton;
  retirer_appareils_perimes(etat, maintenant_ms);
  // Oldest first: the account's oldest devices beyond the cap are dropped.
  std::vector<std::size_t> du_compte;
  for (std::size_t i = 0; i < etat.appareils.size(); ++i) {
    if (texte_champ(etat.appareils[i], "compte_id") == compte_id) du_compte.push_back(i);
  }
  if (du_compte.size() >= kAppareilsParCompteMax) {
    std::size_t surplus = du_compte.size() - kAppareilsParCompteMax + 1;
    // Entries are appended, so indices rise with age, and erasure goes from the highest index down
    // so that the earlier indices stay valid. Removing surplus entries leaves the cap minus one,
    // and the new device brings the account back to exactly the cap.
    for (std::size_t n = surplus; n > 0; --n) {
      etat.appareils.erase(etat.appareils.begin() + static_cast<std::ptrdiff_t>(du_compte[n - 1]));
    }
  }
  Json appareil = Json::object();
  // Only the hash is stored; the plain token goes back to the caller for the cookie.
  appareil["jeton"] = sha256_hex(*jeton);
  appareil["compte_id"] = compte_id;
  appareil["cree_le_ms"] = maintenant_ms;
  appareil["expire_le_ms"] = maintenant_ms + kDureeAppareilMs;
  etat.appareils.push_back(std::move(appareil));
  return jeton;
}

std::string cookie_appareil(std::string_view jeton) {
  return std::string(kCookieAppareil) + "=" + std::string(jeton) +
         "; Path=/api/wifi; Max-Age=" + std::to_string(kDureeAppareilMs / 1000) + "; HttpOnly; SameSite=Strict";
}

void retirer_appareils_perimes(WifiState& etat, std::uint64_t maintenant_ms) {
  Json gardes = Json::array();
  for (Json& appareil : etat.appareils) {
    std::string compte_id = texte_champ(appareil, "compte_id");
    bool compte_publie = std::any_of(etat.comptes.begin(), etat.comptes.end(), [&](const Json& c) {
      return texte_champ(c, "id") == compte_id && est_vrai(c, "actif");
    });
    if (vivant(appareil, maintenant_ms) && compte_publie) gardes.push_back(std::move(appareil));
  }
  etat.appareils = std::move(gardes);
}

}  // namespace zephal::lan
