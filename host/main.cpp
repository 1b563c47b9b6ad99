// The application: one window showing the embedded front end. Its only option,
// --version, prints the product name and version (what an installer or a support
// person checks); every other argument is ignored.
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "asset_store.h"
#include "commands.h"
#include "configuration_application.h"
#include "lan/wifi_commands.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

int arret_fatal(std::string_view detail) {
  zephal::platform::attacher_console();
  std::cerr << zephal::kMessageErreurDemarrage << " : " << detail << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    zephal::platform::attacher_console();
    std::cout << zephal::kNomProduit << ' ' << zephal::kVersion << std::endl;
    return 0;
  }
  try {
    std::shared_ptr<zephal::lan::WifiRuntime> runtime = zephal::lan::creer_wifi_runtime(zephal::chercher_asset);
    if (!runtime) return arret_fatal("état du partage Wi-Fi local impossible à créer");
    auto configuration = zephal::configuration_application(
        zephal::chercher_asset, [runtime](std::string_view commande, const zephal::Json& arguments) {
          return zephal::executer_commande(*runtime, commande, arguments);
        });
    auto shell = zephal::shell::creer_shell(std::move(configuration));
    if (auto execution = shell->executer(); !execution) return arret_fatal(execution.error());
  } catch (const std::exception& e) {
    return arret_fatal(e.what());
  } catch (...) {
    return arret_fatal("erreur inconnue");
  }
  return 0;
}
