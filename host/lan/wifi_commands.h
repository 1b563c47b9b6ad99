#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "asset_store.h"
#include "command_result.h"

namespace zephal::lan {

class WifiRuntime;

// Creates the LAN state in its initial values: stopped, no sessions, revision 0.
std::shared_ptr<WifiRuntime> creer_wifi_runtime(LectureAsset lecture_asset);

struct OptionsWifi;
// The same with the seams replaced (clock, data folder, address probe): tests.
std::shared_ptr<WifiRuntime> creer_wifi_runtime(OptionsWifi options);

// The LAN-sharing host commands. Arguments are already checked for presence
// and type by the command table.
CommandResult demarrer_serveur_wifi(WifiRuntime& runtime, int port, const std::string& snapshot_json);
CommandResult arreter_serveur_wifi(WifiRuntime& runtime);
CommandResult etat_serveur_wifi(WifiRuntime& runtime);
CommandResult maj_snapshot_wifi(WifiRuntime& runtime, const std::string& snapshot_json);
// A partial publication on top of the last one (lan/publication_delta.h): the
// same answer as maj_snapshot_wifi, or a French text when the main device must
// publish its full snapshot instead.
CommandResult maj_delta_wifi(WifiRuntime& runtime, const std::string& delta_json);
CommandResult tirer_mutations_wifi(WifiRuntime& runtime);
CommandResult revoquer_session_wifi(WifiRuntime& runtime, const std::string& token);

}  // namespace zephal::lan
