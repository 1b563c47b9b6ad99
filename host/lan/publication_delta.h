#pragma once

#include <expected>
#include <string>

#include "lan/wifi_state.h"

// A partial publication of the main device (a delta): what changed since its
// last publication, so that one saved record costs one record, not the whole
// database. The full snapshot stays the way to start and to recover.
//
//   {"base_revision": n,                 the revision the last publication produced
//    "fiches": {table: [record, ...]},    records replaced by id, or appended
//    "supprimees": {table: [id, ...]},    records removed
//    "tables": {table: [record, ...]},    whole tables replaced, as in a snapshot
//    and, when they changed, any of "app_nom", "app_version", "identifiant_paquet",
//    "structure", "comptes", "invitations", "tombstones", applied as in a snapshot}
namespace zephal::lan {

// Checks the whole delta before changing anything; refuses a delta that does not
// start from the last publication (another publication came in between, or the
// host was restarted): the main device then publishes its full snapshot.
// Queued mutations touching the changed records are replayed on them, as after
// a snapshot. Raises the revision, which becomes the base of the next delta.
std::expected<void, std::string> appliquer_delta(WifiState& etat, const Json& delta);

}  // namespace zephal::lan
