#include "lan/sessions.h"

#include <array>

#include "lan/json_outils.h"
#include "lan/sha256.h"
#include "lan/texte.h"
#include "platform/platform.h"

namespace zephal::lan {
namespace {

constexpr std::size_t kOctetsJeton = 32;

bool session_designee(const Json& session, std::string_view condense) {
  std::string stocke = texte_champ(session, "token");
  return !stocke.empty() && egal_temps_constant(stocke, condense);
}

}  // namespace

std::expected<std::string, std::string> nouveau_jeton() {
  std::array<std::uint8_t, kOctetsJeton> octets{};
  if (auto ok = platform::octets_aleatoires(octets); !ok) return std::unexpected(ok.error());
  return hex_minuscule(octets);
}

std::expected<Json, std::string> verifier_session(WifiState& etat, std::string_view jeton,
                                                  std::uint64_t maintenant_ms) {
  if (jeton.empty()) return std::unexpected("Jeton de session manquant.");
  std::string condense = sha256_hex(jeton);
  Json* session = nullptr;
  // Every session is compared, so the time taken does not tell which one matched.
  for (Json& candidate : etat.sessions) {
    if (session_designee(candidate, condense) && session == nullptr) session = &candidate;
  }
  if (session == nullptr) return std::unexpected("Session inconnue ou expirée.");
  if (est_vrai(*session, "revoquee")) return std::unexpected("Session révoquée par le Propriétaire.");

  std::int64_t expire = entier_champ(*session, "expire_le_ms").value_or(0);
  auto maintenant = static_cast<std::int64_t>(maintenant_ms);
  if (expire < maintenant) {
    (*session)["revoquee"] = true;
    return std::unexpected("Session expirée (durée maximale de 24 heures atteinte).");
  }
  auto activite = entier_champ(*session, "derniere_activite_ms");
  std::int64_t inactivite = activite ? std::max<std::int64_t>(0, maintenant - *activite) : maintenant;
  if (inactivite > static_cast<std::int64_t>(kInactiviteMaxMs)) {
    (*session)["revoquee"] = true;
    return std::unexpected("Session expirée après 5 minutes d'inactivité.");
  }

  const Json* compte_id = champ(*session, "compte_id");
  const Json* compte = nullptr;
  for (const Json& c : etat.comptes) {
    const Json* id = champ(c, "id");
    if (compte_id != nullptr && id != nullptr && *id == *compte_id) {
      compte = &c;
      break;
    }
  }
  if (compte == nullptr) return std::unexpected("Compte collaborateur introuvable.");
  if (!est_vrai(*compte, "actif")) {
    (*session)["revoquee"] = true;
    return std::unexpected("Ce compte a été révoqué par le Propriétaire.");
  }
  (*session)["derniere_activite_ms"] = maintenant_ms;
  return *compte;
}

void revoquer_sessions(WifiState& etat, std::string_view condense) {
  for (Json& session : etat.sessions) {
    if (session_designee(session, condense)) session["revoquee"] = true;
  }
}

std::optional<std::uint64_t> attente_connexion(const EchecsConnexion& echecs, std::uint64_t maintenant_ms) {
  if (echecs.bloque_jusqu_au_ms <= maintenant_ms) return std::nullopt;
  return echecs.bloque_jusqu_au_ms - maintenant_ms;
}

void noter_echec_connexion(EchecsConnexion& echecs, std::uint64_t maintenant_ms) {
  ++echecs.consecutifs;
  if (echecs.consecutifs < kEchecsAvantBlocage) return;
  unsigned doublements = std::min(echecs.consecutifs - kEchecsAvantBlocage, 16u);
  std::uint64_t duree = std::min(kPremierBlocageMs << doublements, kBlocageMaxMs);
  echecs.bloque_jusqu_au_ms = maintenant_ms + duree;
}

}  // namespace zephal::lan
