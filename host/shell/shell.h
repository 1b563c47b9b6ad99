#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset_store.h"
#include "command_result.h"

// The desktop web-view shell seam: one window whose web view shows the embedded
// front end and carries the page's host commands. Each platform implements it in
// one file: webview_shell_gtk.cpp (Linux), webview_shell_webview2.cpp (Windows),
// and the browser shell on both (shell_navigateur.cpp).
namespace zephal::shell {

struct Fenetre {
  std::string libelle;
  std::string titre;
  int largeur = 0;
  int hauteur = 0;
  int largeur_minimale = 0;
  int hauteur_minimale = 0;
};

// Runs one host command; called off the interface thread, one command at a time.
using GestionnaireCommandes = std::function<CommandResult(std::string_view commande, const Json& arguments)>;

struct Configuration {
  std::string nom_produit;
  std::string version;
  Fenetre fenetre;
  std::string page_entree;
  std::string icone;  // path of the window's PNG icon in the store; empty for none
  LectureAsset lecture_asset;
  GestionnaireCommandes gestionnaire;
  std::filesystem::path dossier_donnees_web;  // IndexedDB and localStorage live here
  std::filesystem::path dossier_cache_web;
  // The browser shell's port file and browser profile live here.
  std::filesystem::path dossier_navigateur;
};

class Shell {
 public:
  virtual ~Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Opens the window on the entry page and runs the event loop until the window
  // is closed. Fails with a text when the window or its web view cannot be made.
  std::expected<void, std::string> executer();

  // A later launch asked for this window: bring it to the front (the browser
  // shell opens its page again). Called from another thread; does nothing
  // before the window is open.
  void activer() { activer_impl(); }

  // Tells the page an event of the host (pont.h: kEvenementMutationsWifi). Called
  // from any thread; dropped before the window is open or after it closed.
  void signaler(std::string_view evenement) { signaler_impl(evenement); }

 protected:
  explicit Shell(Configuration configuration) : configuration_(std::move(configuration)) {}
  const Configuration& configuration() const { return configuration_; }

  virtual std::expected<void, std::string> ouvrir_fenetre_impl() = 0;
  // Fails with a text when the shell ends abnormally (its browser failed).
  virtual std::expected<void, std::string> boucle_impl() = 0;
  virtual void activer_impl() {}
  virtual void signaler_impl(std::string_view) {}

 private:
  Configuration configuration_;
};

// The navigations every window allows besides its own pages: an empty frame
// ("about:blank", where printing writes its page) and the blobs of its own origin
// (the application's downloads and previews). Anything else would replace the
// application, and its command bridge with it, by a foreign page: a file dropped
// outside a drop zone, a stray link, data: or javascript: addresses, another
// origin's blobs.
bool navigation_permise(std::string_view adresse, std::string_view origine);

// The native shell of this platform (the system web view).
std::unique_ptr<Shell> creer_shell(Configuration configuration);

// How the application shows itself, chosen by --interface=.
enum class Interface {
  Defaut,      // the native window, else the browser shell
  Native,      // the native window only
  Navigateur,  // the browser shell: Edge, Chrome or Chromium in app mode
  Aucune,      // tests only: serves the browser shell, prints its address, opens nothing
};

// Reads the command line (program name excluded). Fails with a French text.
std::expected<Interface, std::string> lire_interface(const std::vector<std::string_view>& arguments);

// What the browser shell does once it serves the application.
enum class Ouverture {
  Navigateur,  // starts the browser in app mode, and ends with it
  Aucune,      // prints the launch address, and ends when standard input closes
};

// The browser shell: the application and its command bridge on 127.0.0.1.
std::unique_ptr<Shell> creer_shell_navigateur(Configuration configuration, Ouverture ouverture);

// Stops with this text when no browser is installed, in browser mode.
inline constexpr std::string_view kNavigateurAbsent =
    "Aucun navigateur compatible trouvé : installez Microsoft Edge, Google Chrome ou Chromium, "
    "puis relancez ZEPHAL Trelmo Pro.";

}  // namespace zephal::shell
