#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "command_result.h"
#include "lan/limitation.h"

namespace zephal::lan {

// The LAN state: the snapshot published by the main device, the collaborators'
// sessions and the changes they made that the main device has not pulled yet.
// Records, accounts, invitations, sessions and mutations stay generic JSON objects
// so that every key the host does not know is carried through unchanged.
struct WifiState {
  std::string app_nom = "ZEPHAL";
  std::string app_version = "1.2.0";
  std::string identifiant_paquet = "com.zephal.app";
  Json comptes = Json::array();
  Json invitations = Json::array();
  Json tombstones = Json::array();
  Json sessions = Json::array();  // each `token` is the SHA-256 of the bearer token
  Json mutations = Json::array();
  std::vector<std::string> applied_op_uuids;
  std::string ip = "127.0.0.1";
  Json structure = Json::object();
  Json tables = Json::object();
  std::uint64_t revision = 0;
  std::uint16_t port = 47820;
  bool comptes_modifies = false;
  bool invitations_modifiees = false;
  Limitations limitations;  // failed logins and join codes, in memory only
  // The last sessions dropped from `sessions`, in memory only: (token hash, the
  // refusal its check gave), so that a revoked browser still reads why.
  std::deque<std::pair<std::string, std::string>> sessions_terminees;
};

// The state and its one lock, shared by the command handler and the server threads.
struct EtatPartage {
  std::mutex verrou;
  WifiState etat;
};

inline constexpr std::uint64_t kDureeSessionMs = 86'400'000;   // 24 hours
inline constexpr std::uint64_t kInactiviteMaxMs = 300'000;     // 5 minutes
inline constexpr std::size_t kOperationsRetenues = 1000;       // applied op_uuids kept
inline constexpr std::size_t kSessionsParCompteMax = 10;       // live sessions of one account
inline constexpr std::size_t kSessionsTermineesRetenues = 256;  // refusals kept for dropped sessions

// Revoked, past its 24 hours or idle for more than 5 minutes: not active.
bool session_active(const Json& session, std::uint64_t maintenant_ms);
Json sessions_actives(const WifiState& etat, std::uint64_t maintenant_ms);

// Applies a snapshot document of the main device; queued mutations are replayed
// on the new tables so that collaborators keep seeing their own changes.
void appliquer_snapshot(WifiState& etat, const Json& snapshot);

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
