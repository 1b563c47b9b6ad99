// Placeholder until the LAN sharing host lands: every LAN command answers that
// sharing is unavailable in this version.
#include "lan/wifi_commands.h"

namespace zephal::lan {

class WifiRuntime {};

namespace {
const std::string kIndisponible = "Partage Wi-Fi local indisponible dans cette version.";
}

std::shared_ptr<WifiRuntime> creer_wifi_runtime(LectureAsset) { return std::make_shared<WifiRuntime>(); }

CommandResult demarrer_serveur_wifi(WifiRuntime&, int, const std::string&) { return std::unexpected(kIndisponible); }
CommandResult arreter_serveur_wifi(WifiRuntime&) { return std::unexpected(kIndisponible); }
CommandResult etat_serveur_wifi(WifiRuntime&) { return std::unexpected(kIndisponible); }
CommandResult maj_snapshot_wifi(WifiRuntime&, const std::string&) { return std::unexpected(kIndisponible); }
CommandResult tirer_mutations_wifi(WifiRuntime&) { return std::unexpected(kIndisponible); }
CommandResult revoquer_session_wifi(WifiRuntime&, const std::string&) { return std::unexpected(kIndisponible); }

}  // namespace zephal::lan
