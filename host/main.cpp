// The application: one window showing the embedded front end, the system's web
// view by default, else a browser in app mode (--interface= chooses). --version
// prints the product name and version (what an installer or a support person
// checks).
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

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
    std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto interface = zephal::shell::lire_interface(arguments);
    if (!interface) return arret_fatal(interface.error());
    using zephal::shell::Interface;
    // Started from a console with an option, the texts it prints reach that console.
    if (*interface != Interface::Defaut) zephal::platform::attacher_console();

    std::shared_ptr<zephal::lan::WifiRuntime> runtime = zephal::lan::creer_wifi_runtime(zephal::chercher_asset);
    if (!runtime) return arret_fatal("état du partage Wi-Fi local impossible à créer");
    auto configuration = [runtime] {
      return zephal::configuration_application(
          zephal::chercher_asset, [runtime](std::string_view commande, const zephal::Json& arguments) {
            return zephal::executer_commande(*runtime, commande, arguments);
          });
    };

    if (*interface == Interface::Defaut || *interface == Interface::Native) {
      auto native = zephal::shell::creer_shell(configuration())->executer();
      if (native) return 0;
      if (*interface == Interface::Native) return arret_fatal(native.error());
      // The system's web view could not start: the same application in a browser.
      zephal::platform::attacher_console();
      std::cerr << "ZEPHAL : fenêtre native indisponible (" << native.error()
                << "), ouverture dans le navigateur." << std::endl;
    }
    const auto ouverture = *interface == Interface::Aucune ? zephal::shell::Ouverture::Aucune
                                                           : zephal::shell::Ouverture::Navigateur;
    auto navigateur = zephal::shell::creer_shell_navigateur(configuration(), ouverture)->executer();
    if (!navigateur) return arret_fatal(navigateur.error());
  } catch (const std::exception& e) {
    return arret_fatal(e.what());
  } catch (...) {
    return arret_fatal("erreur inconnue");
  }
  return 0;
}
