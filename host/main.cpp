// The application: one window showing the embedded front end, the system's web
// view by default, else a browser in app mode (--interface= chooses). --version
// prints the product name and version (what an installer or a support person
// checks). One instance per user: a later launch brings the first one's window
// to the front and ends.
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "arret_demarrage.h"
#include "asset_store.h"
#include "commands.h"
#include "configuration_application.h"
#include "lan/wifi_commands.h"
#include "platform/instance_unique.h"
#include "platform/platform.h"
#include "lan/wifi_runtime.h"
#include "shell/pont.h"
#include "shell/shell.h"

namespace {

using zephal::shell::Interface;

// The shell a later launch brings to the front; none between two shells.
class CibleActivation {
 public:
  void activer() {
    std::lock_guard garde(verrou_);
    if (shell_ != nullptr) shell_->activer();
  }

  void signaler(std::string_view evenement) {
    std::lock_guard garde(verrou_);
    if (shell_ != nullptr) shell_->signaler(evenement);
  }

  std::expected<void, std::string> executer(zephal::shell::Shell& shell) {
    definir(&shell);
    auto resultat = shell.executer();
    definir(nullptr);
    return resultat;
  }

 private:
  void definir(zephal::shell::Shell* shell) {
    std::lock_guard garde(verrou_);
    shell_ = shell;
  }

  std::mutex verrou_;
  zephal::shell::Shell* shell_ = nullptr;
};

int arret_fatal(std::string_view detail, Interface interface) {
  zephal::platform::attacher_console();
  // Tests (--interface=aucune) read standard error; a user from the Start menu
  // sees nothing of it.
  const bool lue = interface == Interface::Aucune || zephal::platform::erreurs_lues_en_console();
  return zephal::arreter_au_demarrage(detail, lue ? zephal::Temoin::Console : zephal::Temoin::Personne, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    zephal::platform::attacher_console();
    std::cout << zephal::kNomProduit << ' ' << zephal::kVersion << std::endl;
    return 0;
  }
  Interface choix = Interface::Defaut;
  try {
    std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto interface = zephal::shell::lire_interface(arguments);
    if (!interface) return arret_fatal(interface.error(), choix);
    choix = *interface;
    // Started from a console with an option, the texts it prints reach that console.
    if (choix != Interface::Defaut) zephal::platform::attacher_console();

    // Before anything else is started: a later launch only hands over.
    auto cible = std::make_shared<CibleActivation>();
    auto garde = zephal::platform::prendre_instance_unique(
        zephal::platform::nom_instance("zephal-trelmo", zephal::platform::texte_chemin(zephal::dossier_application())),
        [cible] { cible->activer(); });
    if (!garde) return arret_fatal(std::string(zephal::kInstanceMuette) + " (" + garde.error() + ")", choix);
    if (!*garde) return 0;

    std::shared_ptr<zephal::lan::WifiRuntime> runtime = zephal::lan::creer_wifi_runtime(zephal::chercher_asset);
    if (!runtime) return arret_fatal("état du partage Wi-Fi local impossible à créer", choix);
    // A collaborator's change wakes the window, which pulls it at once.
    runtime->definir_signal_mutations([cible] { cible->signaler(zephal::shell::kEvenementMutationsWifi); });
    auto configuration = [runtime] {
      return zephal::configuration_application(zephal::chercher_asset,
                                               [runtime](std::string_view commande, const zephal::Json& arguments) {
                                                 return zephal::executer_commande(*runtime, commande, arguments);
                                               });
    };

    std::string native_indisponible;
    if (choix == Interface::Defaut || choix == Interface::Native) {
      auto shell = zephal::shell::creer_shell(configuration());
      auto native = cible->executer(*shell);
      if (native) return 0;
      if (choix == Interface::Native) return arret_fatal(native.error(), choix);
      // The system's web view could not start: the same application in a browser.
      native_indisponible = native.error();
      zephal::platform::attacher_console();
      std::cerr << "ZEPHAL : fenêtre native indisponible (" << native_indisponible << "), ouverture dans le navigateur."
                << std::endl;
    }
    const auto ouverture =
        choix == Interface::Aucune ? zephal::shell::Ouverture::Aucune : zephal::shell::Ouverture::Navigateur;
    auto shell = zephal::shell::creer_shell_navigateur(configuration(), ouverture);
    auto navigateur = cible->executer(*shell);
    if (!navigateur) {
      // Both ways failed: the user needs both reasons to fix either.
      if (!native_indisponible.empty()) {
        return arret_fatal(navigateur.error() + " (fenêtre intégrée : " + native_indisponible + ")", choix);
      }
      return arret_fatal(navigateur.error(), choix);
    }
  } catch (const std::exception& e) {
    return arret_fatal(e.what(), choix);
  } catch (...) {
    return arret_fatal("erreur inconnue", choix);
  }
  return 0;
}
