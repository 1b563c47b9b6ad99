#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_result.h"
#include "lan/limitation.h"

namespace zephal::lan {

// The snapshot route's answer, serialised once per revision: every collaborator
// reads the same data, so it is written to text once and then only shared.
struct CacheSnapshot {
  std::uint64_t revision = 0;
  // `"structure":{...}` and `"tables":{...},"tombstones":[...]`, the two parts of
  // the answer around the reader's own account; null while nothing is cached.
  std::shared_ptr<const std::string> structure;
  std::shared_ptr<const std::string> donnees;
};

// The application's package identifier, which names the folder of the state
// file until the main device publishes its own.
inline constexpr std::string_view kIdentifiantPaquetParDefaut = "com.zephal.trelmo";

// The LAN state: the snapshot published by the main device, the collaborators'
// sessions and the changes they made that the main device has not pulled yet.
// Records, accounts, invitations, sessions and mutations stay generic JSON objects
// so that every key the host does not know is carried through unchanged.
struct WifiState {
  std::string app_nom = "ZEPHAL";
  std::string app_version;  // the main device publishes its own
  std::string identifiant_paquet = std::string(kIdentifiantPaquetParDefaut);
  Json comptes = Json::array();
  Json invitations = Json::array();
  Json tombstones = Json::array();
  Json sessions = Json::array();  // each `token` is the SHA-256 of the bearer token
  // Known devices: {jeton (SHA-256 of the cookie), compte_id, cree_le_ms, expire_le_ms}.
  Json appareils = Json::array();
  Json mutations = Json::array();
  std::vector<std::string> applied_op_uuids;
  std::string ip = "127.0.0.1";
  Json structure = Json::object();
  Json tables = Json::object();
  std::uint64_t revision = 0;
  std::uint16_t port = 47820;
  bool comptes_modifies = false;
  bool invitations_modifiees = false;
  // What the host changed that the main device has not published back yet: the
  // credentials chosen at a first access (by account id) and the statuses given
  // by joins and logins (by invitation code). A publication replaces the lists
  // and these are laid on top, until a publication carries them or overrides
  // them (a cancelled invitation, an account reset or removed).
  std::map<std::string, Json> comptes_personnalises;
  std::map<std::string, std::string> statuts_invitations;
  Limitations limitations;  // failed logins and join codes, in memory only
  // The last sessions dropped from `sessions`, in memory only: (token hash, the
  // refusal its check gave), so that a revoked browser still reads why.
  std::deque<std::pair<std::string, std::string>> sessions_terminees;
  // The revision that the main device's last publication produced: a partial
  // publication (delta) is accepted only on top of it.
  std::optional<std::uint64_t> revision_publiee;
  CacheSnapshot cache_snapshot;
};

// The requests phones hold open until the revision changes (lan/attente.h),
// counted under the state's lock.
struct AttentesEnCours {
  std::map<std::string, std::size_t> par_adresse;
  std::size_t total = 0;
};

// The state and its one lock, shared by the command handler and the server threads.
struct EtatPartage {
  std::mutex verrou;
  WifiState etat;
  // Notified whenever something a held request waits for may have changed: the
  // revision, a session ended, the server stopping.
  std::condition_variable changement;
  AttentesEnCours attentes;
  std::uint64_t arrets = 0;  // server stops, each ending the held requests
  // Called, outside the lock, when a collaborator's change was queued: wakes the
  // owner's window so that it pulls at once. Set before the server starts.
  std::function<void()> signal_mutations;
};

inline constexpr std::uint64_t kDureeSessionMs = 86'400'000;    // 24 hours
inline constexpr std::uint64_t kInactiviteMaxMs = 300'000;      // 5 minutes
inline constexpr std::size_t kOperationsRetenues = 1000;        // applied op_uuids kept
inline constexpr std::size_t kSessionsParCompteMax = 10;        // live sessions of one account
inline constexpr std::size_t kSessionsTermineesRetenues = 256;  // refusals kept for dropped sessions

// Revoked, past its 24 hours or idle for more than 5 minutes: not active.
bool session_active(const Json& session, std::uint64_t maintenant_ms);
Json sessions_actives(const WifiState& etat, std::uint64_t maintenant_ms);

// Applies a snapshot document of the main device; queued mutations are replayed
// on the new tables so that collaborators keep seeing their own changes.
void appliquer_snapshot(WifiState& etat, const Json& snapshot);

// The parts of a publication other than the tables (names, structure, accounts,
// invitations, tombstones), applied the same way by a snapshot and a delta.
// Published accounts and invitations replace the host's at once, whatever it
// holds queued: a deactivated account's sessions end and a cancelled invitation
// stops opening with this very publication.
void appliquer_parties_communes(WifiState& etat, const Json& publication);

// A first access on the host: the account takes its new credentials, and keeps
// them over later publications until the main device publishes them.
void personnaliser_compte(WifiState& etat, Json& compte, const std::string& sel, const std::string& pin,
                          const std::string& mot_de_passe);

// A join or a login changes an invitation's status ("reservee", "consommee",
// "expiree"); kept over later publications as above, unless the main device
// publishes it cancelled, expired or used.
void marquer_invitation(WifiState& etat, Json& invitation, const std::string& statut);

// Replays one queued mutation on a tables object.
void rejouer_mutation(Json& tables, const Json& mutation);

// The array of a table, created (or replaced when it is not an array) as empty.
Json& table_modifiable(Json& tables, const std::string& nom);

// Remembers an applied operation, keeping the last kOperationsRetenues.
void retenir_operation(WifiState& etat, const std::string& op_uuid);
bool operation_appliquee(const WifiState& etat, const std::string& op_uuid);

Json document_statut(const WifiState& etat, bool actif, std::uint64_t maintenant_ms);
// Takes the queued mutations and the changed accounts and invitations out.
Json tirer_mutations(WifiState& etat, std::uint64_t maintenant_ms);

}  // namespace zephal::lan
