/*
 * Answers the phones' held request under the shared state's lock. The query's revision is parsed
 * before the lock is taken, then the session is checked, and a phone that is behind is answered at
 * once. Otherwise a place is taken under per-address and total caps in partage.attentes, and the
 * thread waits on partage.changement. The place is given back before the session is checked a
 * second time. prendre_place and rendre_place must pair up under the same lock, or the counts
 * drift and later waits are refused.
 */
#include "lan/attente.h"

#include <charconv>
#include <mutex>

#include "http/texte.h"
#include "lan/routes_api.h"
#include "lan/sessions.h"

namespace zephal::lan {

namespace {

ReponseHttp reponse_revision(std::uint64_t revision) {
  Json document = Json::object();
  document["ok"] = true;
  document["revision"] = revision;
  return reponse_json(200, document);
}

// Takes a place under the caps, or refuses; the caller holds the state's lock.
bool prendre_place(AttentesEnCours& attentes, const std::string& adresse, const LimitesAttente& limites) {
  // operator[] creates a zero entry for a new address; when the place is refused, that entry is
  // erased again, so refused addresses leave nothing in the map.
  std::size_t& de_l_adresse = attentes.par_adresse[adresse];
  if (de_l_adresse >= limites.par_adresse || attentes.total >= limites.total) {
    if (de_l_adresse == 0) attentes.par_adresse.erase(adresse);
    return false;
  }
  ++de_l_adresse;
  ++attentes.total;
  return true;
}

void rendre_place(AttentesEnCours& attentes, const std::string& adresse) {
  auto place = attentes.par_adresse.find(adresse);
  if (place != attentes.par_adresse.end() && --place->second == 0) attentes.par_adresse.erase(place);
  --attentes.total;
}

}  // namespace

std::optional<std::uint64_t> revision_demandee(std::string_view requete) {
  while (!requete.empty()) {
    std::size_t fin = requete.find('&');
    std::string_view partie = requete.substr(0, fin);
    requete = fin == std::string_view::npos ? std::string_view() : requete.substr(fin + 1);
    std::size_t egal = partie.find('=');
    // Parts without "=" and parts with other keys are skipped, so "a=1&revision=12" gives 12.
    if (egal == std::string_view::npos || partie.substr(0, egal) != "revision") continue;
    std::string_view valeur = partie.substr(egal + 1);
    std::uint64_t revision = 0;
    auto [fin_lue, erreur] = std::from_chars(valeur.data(), valeur.data() + valeur.size(), revision);
    // The first revision key decides: "revision=", "revision=12x" or "revision=-1" give nothing,
    // even if a later key holds a valid value.
    if (valeur.empty() || erreur != std::errc() || fin_lue != valeur.data() + valeur.size()) return std::nullopt;
    return revision;
  }
  return std::nullopt;
}

ReponseHttp repondre_attente(const RequeteHttp& requete, const ContexteApi& contexte) {
  EtatPartage& partage = *contexte.partage;
  const std::optional<std::uint64_t> connue = revision_demandee(requete.requete);
  std::unique_lock verrou(partage.verrou);
  WifiState& etat = partage.etat;
  if (auto compte = verifier_session(etat, requete.jeton, contexte.horloge()); !compte) {
    return reponse_erreur(401, compte.error());
  }
  // A phone that does not say what it has, or is behind, learns the revision at once.
  if (!connue || *connue != etat.revision) return reponse_revision(etat.revision);
  if (!prendre_place(partage.attentes, requete.adresse_client, contexte.attente)) {
    return reponse_erreur(429, kMessageAttentesSaturees);
  }
  // The wait also ends when arrets changes after entry, or when the session stops being valid, and
  // not only on a new revision.
  const std::uint64_t arrets = partage.arrets;
  partage.changement.wait_for(verrou, contexte.attente.delai, [&] {
    return etat.revision != *connue || partage.arrets != arrets ||
           !session_valide(etat, requete.jeton, contexte.horloge());
  });
  // Given back once wait_for holds the lock again, whichever way the wait ended.
  rendre_place(partage.attentes, requete.adresse_client);
  // Revoked, expired or its account deactivated while it waited: the phone reads why.
  if (auto compte = verifier_session(etat, requete.jeton, contexte.horloge()); !compte) {
    return reponse_erreur(401, compte.error());
  }
  return reponse_revision(etat.revision);
}

}  // namespace zephal::lan
