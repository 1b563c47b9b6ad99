#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The browser of the browser shell: finding Edge, Chrome or Chromium, starting it
// in app mode and waiting for its end. One file per platform
// (navigateur_linux.cpp, navigateur_windows.cpp).
namespace zephal::shell::navigateur {

struct Fenetre {
  int largeur = 0;
  int hauteur = 0;
};

// The command line after the program: one app window on `adresse`, the profile
// in `profil` (the application's own, so that its web data survives restarts and
// stays apart from the user's browsing). Same flags on every platform.
std::vector<std::string> arguments_application(std::string_view adresse, const std::filesystem::path& profil,
                                               Fenetre fenetre);

// One argument quoted for a Windows command line, so that the program's
// CommandLineToArgvW reads it back unchanged (spaces, quotes, backslashes).
std::string citer_argument_windows(std::string_view argument);

// Edge first, then Chrome, then Chromium; nothing when none is installed.
std::optional<std::filesystem::path> trouver();

class Processus {
 public:
  virtual ~Processus() = default;
  // Returns once the browser process has ended: its exit code, or a text when it
  // was killed.
  virtual std::expected<int, std::string> attendre_fin() = 0;
};

// Starts the program with these arguments, without a command interpreter.
std::expected<std::unique_ptr<Processus>, std::string> lancer(const std::filesystem::path& programme,
                                                              const std::vector<std::string>& arguments);

// Makes a folder (created if needed) or a file readable by the user only, or
// says why it cannot be. Linux: 0700 and 0600, checked. Windows: the files live
// under the user's own LocalAppData, whose ACL already keeps other accounts out.
std::expected<void, std::string> rendre_dossier_prive(const std::filesystem::path& dossier);
std::expected<void, std::string> rendre_fichier_prive(const std::filesystem::path& fichier);

// Returns once standard input is closed (the end of a test run).
void attendre_fin_entree_standard();

}  // namespace zephal::shell::navigateur
