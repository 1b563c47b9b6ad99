/*
 * Keeps the host's WifiState in step with the main device's publications. appliquer_snapshot and
 * appliquer_parties_communes replace the published parts as a whole, then lay the host's pending
 * changes back on top: credentials chosen at a first access, invitation statuses, and queued
 * mutations replayed on the fresh tables. Sessions whose account vanished or was deactivated are
 * revoked. tirer_mutations hands queued changes back and clears them, and document_statut builds
 * what the owner's screen shows.
 */
#include "lan/wifi_state.h"

#include <algorithm>

#include "http/json_outils.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

// A record without an id never matches. Comparison is JSON equality, so the number 5 and the text
// "5" differ.
bool meme_id(const Json& enregistrement, const Json& id) {
  const Json* valeur = champ(enregistrement, "id");
  return valeur != nullptr && *valeur == id;
}

// A session whose account was removed or deactivated by the main device ends.
void revoquer_sessions_sans_compte(WifiState& etat) {
  for (Json& session : etat.sessions) {
    if (!session.is_object()) continue;
    // A session without compte_id matches no account and is revoked below; entries that are not
    // objects are left alone.
    const Json* compte_id = champ(session, "compte_id");
    auto compte = std::find_if(etat.comptes.begin(), etat.comptes.end(),
                               [&](const Json& c) { return compte_id != nullptr && meme_id(c, *compte_id); });
    if (compte == etat.comptes.end() || !est_vrai(*compte, "actif")) session["revoquee"] = true;
  }
}

// The credential fields overlaid from a first access made on the host.
constexpr std::string_view kChampsIdentifiants[] = {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex"};

Json* compte_par_id(WifiState& etat, const std::string& id) {
  for (Json& compte : etat.comptes) {
    // An empty id never matches, so accounts without an id cannot be found.
    if (texte_champ(compte, "id") == id && !id.empty()) return &compte;
  }
  return nullptr;
}

// A first access made on the host stays on the published account while the
// main device still publishes that account as it was before it (same salt, at
// its first access); once it publishes the new credentials, or resets or
// removes the account, the main device's version stands.
void reappliquer_personnalisations(WifiState& etat) {
  for (auto it = etat.comptes_personnalises.begin(); it != etat.comptes_personnalises.end();) {
    Json* compte = compte_par_id(etat, it->first);
    const Json& nouveau = it->second;
    // For example, if the host stored sel_avant "a" and the publication still shows sel_hex "a"
    // with premier_acces true, the overlay applies. A publication with sel_hex "b" drops the
    // entry.
    bool en_attente = compte != nullptr && est_vrai(*compte, "premier_acces") &&
                      texte_champ(*compte, "sel_hex") == texte_champ(nouveau, "sel_avant");
    if (!en_attente) {
      it = etat.comptes_personnalises.erase(it);
      continue;
    }
    for (std::string_view cle : kChampsIdentifiants) (*compte)[std::string(cle)] = texte_champ(nouveau, cle);
    (*compte)["premier_acces"] = false;
    ++it;
  }
}

// Statuses the main device may publish that override any status set on the host.
bool statut_definitif(const std::string& statut) {
  return statut == "annulee" || statut == "expiree" || statut == "consommee";
}

void reappliquer_statuts_invitations(WifiState& etat) {
  for (auto it = etat.statuts_invitations.begin(); it != etat.statuts_invitations.end();) {
    Json* invitation = nullptr;
    for (Json& candidate : etat.invitations) {
      // No break: with duplicate codes, the last matching invitation is the one updated.
      if (texte_champ(candidate, "code") == it->first) invitation = &candidate;
    }
    std::string publie = invitation != nullptr ? texte_champ(*invitation, "statut") : std::string();
    // The entry is dropped when the invitation is gone, the publication already carries the
    // status, or the published status is final.
    if (invitation == nullptr || publie == it->second || statut_definitif(publie)) {
      it = etat.statuts_invitations.erase(it);
      continue;
    }
    (*invitation)["statut"] = it->second;
    ++it;
  }
}

}  // namespace

void personnaliser_compte(WifiState& etat, Json& compte, const std::string& sel, const std::string& pin,
                          const std::string& mot_de_passe) {
  Json nouveau = Json::object();
  // sel_avant records the salt in place before the change; reappliquer_personnalisations compares
  // it with later publications.
  nouveau["sel_avant"] = texte_champ(compte, "sel_hex");
  nouveau["sel_hex"] = sel;
  nouveau["pin_hash_hex"] = pin;
  nouveau["mot_de_passe_hash_hex"] = mot_de_passe;
  compte["sel_hex"] = sel;
  compte["pin_hash_hex"] = pin;
  compte["mot_de_passe_hash_hex"] = mot_de_passe;
  compte["premier_acces"] = false;
  std::string id = texte_champ(compte, "id");
  // An account without an id changes now but is not remembered, so the next published account list
  // undoes the change.
  if (!id.empty()) etat.comptes_personnalises[id] = std::move(nouveau);
  etat.comptes_modifies = true;
}

void marquer_invitation(WifiState& etat, Json& invitation, const std::string& statut) {
  invitation["statut"] = statut;
  std::string code = texte_champ(invitation, "code");
  // Likewise, an invitation without a code is updated only until the next published invitation
  // list.
  if (!code.empty()) etat.statuts_invitations[code] = statut;
  etat.invitations_modifiees = true;
}

bool session_active(const Json& session, std::uint64_t maintenant_ms) {
  if (est_vrai(session, "revoquee")) return false;
  auto expire = entier_positif_champ(session, "expire_le_ms");
  // A missing, non-positive or past expiry ends the session; expiry exactly at now also counts as
  // past.
  if (!expire || *expire <= maintenant_ms) return false;
  auto activite = entier_champ(session, "derniere_activite_ms");
  // With no recorded activity, the idle time is taken as now itself, which exceeds the limit at
  // any real clock time.
  std::uint64_t inactivite = maintenant_ms;
  if (activite) {
    auto ms = static_cast<std::int64_t>(maintenant_ms);
    // Activity recorded in the future counts as no idle time. For example, now 1,000,000 and
    // activity 650,000 give 350,000 ms idle, which is over 300,000, so the session is not active.
    inactivite = *activite >= ms ? 0 : static_cast<std::uint64_t>(ms - *activite);
  }
  return inactivite <= kInactiviteMaxMs;
}

Json sessions_actives(const WifiState& etat, std::uint64_t maintenant_ms) {
  Json actives = Json::array();
  for (const Json& session : etat.sessions) {
    // The copies include each session's stored token hash.
    if (session_active(session, maintenant_ms)) actives.push_back(session);
  }
  return actives;
}

Json& table_modifiable(Json& tables, const std::string& nom) {
  // operator[] inserts null for a missing name; that null, or any value that is not an array, is
  // replaced by an empty array.
  Json& table = tables[nom];
  if (!table.is_array()) table = Json::array();
  return table;
}

void rejouer_mutation(Json& tables, const Json& mutation) {
  std::string nom = texte_champ(mutation, "table");
  // Mutations without a table name, with an unknown type, or without an id are ignored silently.
  if (nom.empty()) return;
  std::string type = texte_champ(mutation, "type");
  if (type == "upsert") {
    const Json* enregistrement = champ(mutation, "record");
    const Json* id = enregistrement != nullptr ? champ(*enregistrement, "id") : nullptr;
    if (id == nullptr) return;
    Json& table = table_modifiable(tables, nom);
    // An upsert replaces the first record with the same id as a whole, with no field merge, or
    // appends a new one.
    auto existant = std::find_if(table.begin(), table.end(), [&](const Json& r) { return meme_id(r, *id); });
    if (existant != table.end()) {
      *existant = *enregistrement;
    } else {
      table.push_back(*enregistrement);
    }
  } else if (type == "delete") {
    const Json* id = champ(mutation, "id");
    if (id == nullptr) return;
    Json& table = table_modifiable(tables, nom);
    // A delete removes every record with that id, not only the first.
    Json restants = Json::array();
    for (Json& r : table) {
      if (!meme_id(r, *id)) restants.push_back(std::move(r));
    }
    table = std::move(restants);
  }
}

void appliquer_parties_communes(WifiState& etat, const Json& publication) {
  // Each part is replaced only when present with the expected JSON type, so a delta that omits
  // comptes leaves the accounts as they are.
  auto copier_texte = [&](std::string_view cle, std::string& cible) {
    const Json* valeur = champ(publication, cle);
    if (valeur != nullptr && valeur->is_string()) cible = valeur->get<std::string>();
  };
  copier_texte("app_nom", etat.app_nom);
  copier_texte("app_version", etat.app_version);
  copier_texte("identifiant_paquet", etat.identifiant_paquet);
  if (const Json* structure = champ(publication, "structure"); structure != nullptr && structure->is_object()) {
    etat.structure = *structure;
  }
  if (const Json* comptes = champ(publication, "comptes"); comptes != nullptr && comptes->is_array()) {
    etat.comptes = *comptes;
    reappliquer_personnalisations(etat);
    // Sessions are checked against the fresh account list, so an account removed or deactivated by
    // this publication loses its sessions at once.
    revoquer_sessions_sans_compte(etat);
  }
  if (const Json* invitations = champ(publication, "invitations"); invitations != nullptr && invitations->is_array()) {
    etat.invitations = *invitations;
    reappliquer_statuts_invitations(etat);
  }
  if (const Json* tombstones = champ(publication, "tombstones"); tombstones != nullptr && tombstones->is_array()) {
    etat.tombstones = *tombstones;
  }
}

void appliquer_snapshot(WifiState& etat, const Json& snapshot) {
  appliquer_parties_communes(etat, snapshot);
  if (const Json* tables = champ(snapshot, "tables"); tables != nullptr && tables->is_object()) {
    Json copie = *tables;
    // Replaying on a copy means a collaborator's still-unpulled change survives a snapshot that
    // predates it.
    for (const Json& mutation : etat.mutations) rejouer_mutation(copie, mutation);
    etat.tables = std::move(copie);
  }
  // The revision rises by one even when the snapshot carries no tables, and becomes the base that
  // a delta must build on.
  ++etat.revision;
  etat.revision_publiee = etat.revision;
}

void retenir_operation(WifiState& etat, const std::string& op_uuid) {
  etat.applied_op_uuids.push_back(op_uuid);
  // The oldest entries go first: at 1001 entries, the first one is erased.
  if (etat.applied_op_uuids.size() > kOperationsRetenues) {
    auto surplus = static_cast<std::ptrdiff_t>(etat.applied_op_uuids.size() - kOperationsRetenues);
    etat.applied_op_uuids.erase(etat.applied_op_uuids.begin(), etat.applied_op_uuids.begin() + surplus);
  }
}

bool operation_appliquee(const WifiState& etat, const std::string& op_uuid) {
  // A linear search over at most kOperationsRetenues entries.
  return std::find(etat.applied_op_uuids.begin(), etat.applied_op_uuids.end(), op_uuid) != etat.applied_op_uuids.end();
}

Json document_statut(const WifiState& etat, bool actif, std::uint64_t maintenant_ms) {
  Json statut = Json::object();
  statut["actif"] = actif;
  statut["ip"] = etat.ip;
  statut["port"] = etat.port;
  // url_base is empty while stopped, even though ip and port keep their last values.
  statut["url_base"] = actif ? "http://" + etat.ip + ":" + std::to_string(etat.port) : "";
  statut["sessions"] = sessions_actives(etat, maintenant_ms);
  statut["revision"] = etat.revision;
  // Join codes refused for the whole host (too many wrong ones): the owner's screen says so.
  statut["rejoindre_refuse_ms"] = attente_codes_hote(etat.limitations, maintenant_ms).value_or(0);
  return statut;
}

Json tirer_mutations(WifiState& etat, std::uint64_t maintenant_ms) {
  Json document = Json::object();
  // The queue is swapped for an empty array rather than copied. The flags are reset after the
  // lists are copied, and null tells the caller that a list is unchanged.
  document["mutations"] = std::exchange(etat.mutations, Json::array());
  document["comptes_maj"] = etat.comptes_modifies ? etat.comptes : Json(nullptr);
  document["invitations_maj"] = etat.invitations_modifiees ? etat.invitations : Json(nullptr);
  etat.comptes_modifies = false;
  etat.invitations_modifiees = false;
  document["sessions"] = sessions_actives(etat, maintenant_ms);
  document["revision"] = etat.revision;
  document["rejoindre_refuse_ms"] = attente_codes_hote(etat.limitations, maintenant_ms).value_or(0);
  return document;
}

}  // namespace zephal::lan
