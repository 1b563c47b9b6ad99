/*
 * Keeps the throttling counts in Limitations and answers how long a login or join code must wait.
 * Each noted failure first prunes stale entries: oublier_anciens for the back-off maps,
 * retirer_hors_fenetre for the hourly deques. It then records itself. Nothing here locks, so the
 * caller serialises access.
 */
#include "lan/limitation.h"

#include <algorithm>
#include <iterator>

namespace zephal::lan {
namespace {

template <typename Cle>
void oublier_anciens(std::map<Cle, EchecsConnexion>& echecs, std::uint64_t maintenant_ms) {
  std::erase_if(echecs, [&](const auto& entree) {
    const EchecsConnexion& e = entree.second;
    // An entry is dropped only when it is no longer blocked and its last failure is more than
    // kOubliEchecsMs old.
    return e.bloque_jusqu_au_ms <= maintenant_ms && e.dernier_echec_ms + kOubliEchecsMs < maintenant_ms;
  });
}

void retirer_hors_fenetre(std::deque<std::uint64_t>& temps, std::uint64_t maintenant_ms) {
  while (!temps.empty() && temps.front() + kFenetrePlafondMs <= maintenant_ms) temps.pop_front();
}

}  // namespace

std::optional<std::uint64_t> attente_connexion(const EchecsConnexion& echecs, std::uint64_t maintenant_ms) {
  if (echecs.bloque_jusqu_au_ms <= maintenant_ms) return std::nullopt;
  return echecs.bloque_jusqu_au_ms - maintenant_ms;
}

void noter_echec_connexion(EchecsConnexion& echecs, std::uint64_t maintenant_ms) {
  ++echecs.consecutifs;
  echecs.dernier_echec_ms = maintenant_ms;
  if (echecs.consecutifs < kEchecsAvantBlocage) return;
  // The 5th consecutive failure blocks 30 s, the 6th 60 s, the 9th 480 s. The 10th would give 960
  // s and is capped to 900 s. The min with 16 keeps the shift far from overflow.
  unsigned doublements = std::min(echecs.consecutifs - kEchecsAvantBlocage, 16u);
  std::uint64_t duree = std::min(kPremierBlocageMs << doublements, kBlocageMaxMs);
  echecs.bloque_jusqu_au_ms = maintenant_ms + duree;
}

std::optional<std::uint64_t> attente_login(const Limitations& limitations, const std::string& identifiant,
                                           const std::string& adresse, std::uint64_t maintenant_ms, Plafond plafond_) {
  std::optional<std::uint64_t> attente;
  if (auto paire = limitations.connexions.find({identifiant, adresse}); paire != limitations.connexions.end()) {
    attente = attente_connexion(paire->second, maintenant_ms);
  }
  if (auto plafond = limitations.plafonds.find(identifiant);
      plafond_ == Plafond::Applique && plafond != limitations.plafonds.end()) {
    const std::deque<std::uint64_t>& temps = plafond->second;
    std::size_t recents = static_cast<std::size_t>(std::count_if(
        temps.begin(), temps.end(), [&](std::uint64_t t) { return t + kFenetrePlafondMs > maintenant_ms; }));
    if (recents >= kEchecsParHeureMax) {
      // Free again when the oldest failure that keeps the count at the ceiling leaves the hour.
      std::uint64_t libre = temps[temps.size() - kEchecsParHeureMax] + kFenetrePlafondMs;
      // The longer of the pair's back-off and the ceiling wait is returned.
      attente = std::max(attente.value_or(0), libre - maintenant_ms);
    }
  }
  return attente;
}

void noter_echec_login(Limitations& limitations, const std::string& identifiant, const std::string& adresse,
                       std::uint64_t maintenant_ms, Plafond plafond) {
  oublier_anciens(limitations.connexions, maintenant_ms);
  noter_echec_connexion(limitations.connexions[{identifiant, adresse}], maintenant_ms);
  // Every identifier's deque is pruned, not only this one, and emptied deques are erased.
  for (auto it = limitations.plafonds.begin(); it != limitations.plafonds.end();) {
    retirer_hors_fenetre(it->second, maintenant_ms);
    it = it->second.empty() ? limitations.plafonds.erase(it) : std::next(it);
  }
  // An exempt attempt still counts toward the (identifier, address) back-off above.
  if (plafond == Plafond::Exempte) return;
  std::deque<std::uint64_t>& temps = limitations.plafonds[identifiant];
  temps.push_back(maintenant_ms);
  while (temps.size() > kEchecsParHeureMax) temps.pop_front();
}

void noter_succes_login(Limitations& limitations, const std::string& identifiant, const std::string& adresse) {
  // Only the pair is reset; the identifier's hourly failures stay.
  limitations.connexions.erase({identifiant, adresse});
}

std::optional<std::uint64_t> attente_code(const Limitations& limitations, const std::string& adresse,
                                          std::uint64_t maintenant_ms) {
  auto echecs = limitations.codes.find(adresse);
  if (echecs == limitations.codes.end()) return std::nullopt;
  return attente_connexion(echecs->second, maintenant_ms);
}

void noter_echec_code(Limitations& limitations, const std::string& adresse, std::uint64_t maintenant_ms) {
  oublier_anciens(limitations.codes, maintenant_ms);
  noter_echec_connexion(limitations.codes[adresse], maintenant_ms);
  retirer_hors_fenetre(limitations.codes_faux, maintenant_ms);
  limitations.codes_faux.push_back(maintenant_ms);
  while (limitations.codes_faux.size() > kCodesFauxParHeureMax) limitations.codes_faux.pop_front();
}

std::optional<std::uint64_t> attente_codes_hote(const Limitations& limitations, std::uint64_t maintenant_ms) {
  const std::deque<std::uint64_t>& temps = limitations.codes_faux;
  // Fewer entries cannot reach the ceiling, and noter_echec_code keeps no more than
  // kCodesFauxParHeureMax.
  if (temps.size() < kCodesFauxParHeureMax) return std::nullopt;
  // Free again when the oldest of the last kCodesFauxParHeureMax leaves the hour.
  std::uint64_t libre = temps[temps.size() - kCodesFauxParHeureMax] + kFenetrePlafondMs;
  if (libre <= maintenant_ms) return std::nullopt;
  return libre - maintenant_ms;
}

std::string message_codes_hote(std::uint64_t attente_ms) {
  return "Trop de codes d'invitation erronés sur l'appareil maître : les arrivées sont refusées pendant encore " +
         std::to_string((attente_ms + 59'999) / 60'000) + " min. Réessayez plus tard.";
}

std::string message_attente(std::uint64_t attente_ms) {
  // Seconds round up: 1001 ms gives 2 seconds.
  return "Trop de tentatives échouées : réessayez dans " + std::to_string((attente_ms + 999) / 1000) + " secondes.";
}

}  // namespace zephal::lan
