/*
 * Issues and checks collaborator session tokens held in the shared WifiState. A new token is 32
 * random bytes in lowercase hex; sessions keep only its SHA-256 hex, and every lookup hashes the
 * presented token and compares it against all sessions. verifier_session is the checking path that
 * writes: it marks sessions revoked when they expire, go idle or their account is deactivated, and
 * it refreshes the activity time. session_valide and session_peut_ecrire run the same checks
 * without changing anything. retirer_sessions_terminees moves ended sessions into a bounded list
 * of hashes, so that a later check can still give the refusal reason.
 */
#include "lan/sessions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "http/json_outils.h"
#include "lan/sha256.h"
#include "http/texte.h"
#include "platform/platform.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

constexpr std::size_t kOctetsJeton = 32;

bool session_designee(const Json& session, std::string_view condense) {
  // An empty stored hash never matches, so a session without a token cannot be designated by any
  // input.
  std::string stocke = texte_champ(session, "token");
  return !stocke.empty() && egal_temps_constant(stocke, condense);
}

}  // namespace

std::expected<std::string, std::string> nouveau_jeton() {
  std::array<std::uint8_t, kOctetsJeton> octets{};
  if (auto ok = platform::octets_aleatoires(octets); !ok) return std::unexpected(ok.error());
  return hex_minuscule(octets);
}

namespace {

enum class EtatSession { Active, Revoquee, Expiree, Inactive };

// Steps 3 to 5 of the session check, without changing anything.
EtatSession etat_session(const Json& session, std::uint64_t maintenant_ms) {
  // Revocation is checked before expiry, and expiry before inactivity, so a session that is
  // revoked and also stale reports the revocation.
  if (est_vrai(session, "revoquee")) return EtatSession::Revoquee;
  // A missing expiry reads as 0, so the session counts as expired as soon as the clock is past 0.
  std::int64_t expire = entier_champ(session, "expire_le_ms").value_or(0);
  auto maintenant = static_cast<std::int64_t>(maintenant_ms);
  if (expire < maintenant) return EtatSession::Expiree;
  auto activite = entier_champ(session, "derniere_activite_ms");
  // Without an activity field the whole clock value counts as idle time; a clock earlier than the
  // last activity gives 0 rather than a negative value.
  std::int64_t inactivite = activite ? std::max<std::int64_t>(0, maintenant - *activite) : maintenant;
  if (inactivite > static_cast<std::int64_t>(kInactiviteMaxMs)) return EtatSession::Inactive;
  return EtatSession::Active;
}

// The first session named by the token; every session is compared, so the time
// taken does not tell which one matched.
template <typename Sessions>
auto session_du_jeton(Sessions& sessions, std::string_view jeton) -> decltype(&*sessions.begin()) {
  std::string condense = sha256_hex(jeton);
  decltype(&*sessions.begin()) trouvee = nullptr;
  for (auto& candidate : sessions) {
    // The loop keeps going after a match, and the first match is the one kept.
    if (session_designee(candidate, condense) && trouvee == nullptr) trouvee = &candidate;
  }
  return trouvee;
}

const Json* compte_de_session(const WifiState& etat, const Json& session) {
  // A session without compte_id matches no account, because the null check fails for every
  // account.
  const Json* compte_id = champ(session, "compte_id");
  for (const Json& c : etat.comptes) {
    const Json* id = champ(c, "id");
    if (compte_id != nullptr && id != nullptr && *id == *compte_id) return &c;
  }
  return nullptr;
}

}  // namespace

std::expected<Json, std::string> verifier_session(WifiState& etat, std::string_view jeton,
                                                  std::uint64_t maintenant_ms) {
  if (jeton.empty()) return std::unexpected("Jeton de session manquant.");
  Json* session = session_du_jeton(etat.sessions, jeton);
  if (session == nullptr) {
    // For an unknown token, the recently ended hashes give back the reason recorded when the
    // session was removed, instead of a generic refusal.
    std::string condense = sha256_hex(jeton);
    for (const auto& [terminee, refus] : etat.sessions_terminees) {
      if (egal_temps_constant(terminee, condense)) return std::unexpected(refus);
    }
    return std::unexpected("Session inconnue ou expirée.");
  }
  switch (etat_session(*session, maintenant_ms)) {
    case EtatSession::Revoquee:
      return std::unexpected("Session révoquée par le Propriétaire.");
    case EtatSession::Expiree:
      (*session)["revoquee"] = true;
      return std::unexpected("Session expirée (durée maximale de 24 heures atteinte).");
    case EtatSession::Inactive:
      (*session)["revoquee"] = true;
      return std::unexpected("Session expirée après 5 minutes d'inactivité.");
    case EtatSession::Active:
      break;
  }
  const Json* compte = compte_de_session(etat, *session);
  if (compte == nullptr) return std::unexpected("Compte collaborateur introuvable.");
  if (!est_vrai(*compte, "actif")) {
    (*session)["revoquee"] = true;
    return std::unexpected("Ce compte a été révoqué par le Propriétaire.");
  }
  (*session)["derniere_activite_ms"] = maintenant_ms;
  // The account is returned by value, as a copy of the entry in etat.comptes.
  return *compte;
}

namespace {

const Json* compte_de_session_valide(const WifiState& etat, std::string_view jeton, std::uint64_t maintenant_ms) {
  if (jeton.empty()) return nullptr;
  const Json* session = session_du_jeton(etat.sessions, jeton);
  // Unlike verifier_session, nothing is written here, so an expired session stays unmarked until
  // the next verifier_session call.
  if (session == nullptr || etat_session(*session, maintenant_ms) != EtatSession::Active) return nullptr;
  const Json* compte = compte_de_session(etat, *session);
  return compte != nullptr && est_vrai(*compte, "actif") ? compte : nullptr;
}

}  // namespace

bool session_valide(const WifiState& etat, std::string_view jeton, std::uint64_t maintenant_ms) {
  return compte_de_session_valide(etat, jeton, maintenant_ms) != nullptr;
}

bool session_peut_ecrire(const WifiState& etat, std::string_view jeton, std::uint64_t maintenant_ms) {
  const Json* compte = compte_de_session_valide(etat, jeton, maintenant_ms);
  if (compte == nullptr) return false;
  const Json* role = champ(*compte, "role");
  // A missing or non-string role denies writing; any string other than "lecteur" allows it.
  return role != nullptr && role->is_string() && role->get<std::string>() != "lecteur";
}

void retirer_sessions_terminees(WifiState& etat, std::uint64_t maintenant_ms) {
  Json actives = Json::array();
  for (Json& session : etat.sessions) {
    if (session_active(session, maintenant_ms)) {
      actives.push_back(std::move(session));
      continue;
    }
    std::string condense = texte_champ(session, "token");
    // Sessions without a stored hash are dropped and leave no record.
    if (condense.empty()) continue;
    // What its next check would have said, then "revoked" for good.
    std::string refus = "Session révoquée par le Propriétaire.";
    if (etat_session(session, maintenant_ms) == EtatSession::Expiree) {
      refus = "Session expirée (durée maximale de 24 heures atteinte).";
    } else if (etat_session(session, maintenant_ms) == EtatSession::Inactive) {
      refus = "Session expirée après 5 minutes d'inactivité.";
    }
    etat.sessions_terminees.emplace_back(std::move(condense), std::move(refus));
    // The oldest record is dropped first, which keeps the list at kSessionsTermineesRetenues
    // entries.
    if (etat.sessions_terminees.size() > kSessionsTermineesRetenues) etat.sessions_terminees.pop_front();
  }
  etat.sessions = std::move(actives);
}

void limiter_sessions_du_compte(WifiState& etat, const std::string& compte_id, std::uint64_t maintenant_ms) {
  std::vector<Json*> vivantes;
  for (Json& session : etat.sessions) {
    if (texte_champ(session, "compte_id") == compte_id && session_active(session, maintenant_ms)) {
      vivantes.push_back(&session);
    }
  }
  // Revoking starts only once the limit is reached, which leaves room for the session about to be
  // created.
  if (vivantes.size() < kSessionsParCompteMax) return;
  std::stable_sort(vivantes.begin(), vivantes.end(), [](const Json* a, const Json* b) {
    return entier_champ(*a, "cree_le_ms").value_or(0) < entier_champ(*b, "cree_le_ms").value_or(0);
  });
  // With a limit of 3 and 4 live sessions, i runs over 0 and 1, so the two oldest are revoked and
  // 2 remain.
  for (std::size_t i = 0; i + kSessionsParCompteMax - 1 < vivantes.size(); ++i) (*vivantes[i])["revoquee"] = true;
}

void revoquer_sessions(WifiState& etat, std::string_view condense) {
  for (Json& session : etat.sessions) {
    // Every session with this hash is revoked, not only the first.
    if (session_designee(session, condense)) session["revoquee"] = true;
  }
}

}  // namespace zephal::lan
