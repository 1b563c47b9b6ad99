#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The operating-system seam. Each platform implements these in one file
// (platform_linux.cpp, platform_windows.cpp); callers never test the platform
// themselves.
namespace zephal::platform {

// The user's documents folder (Windows: %USERPROFILE%\Documents; Linux: the XDG
// documents folder, else $HOME/Documents). Empty when the user has no home.
std::optional<std::filesystem::path> dossier_documents();

// The per-user local application data folder (Windows: %LOCALAPPDATA%; Linux:
// $XDG_DATA_HOME, else $HOME/.local/share). Empty when neither is known.
std::optional<std::filesystem::path> dossier_donnees_locales();

// The system temporary folder.
std::filesystem::path dossier_temporaire();

// Writes the bytes to a file, creating it or replacing what it held. Fails with
// the system's own text.
std::expected<void, std::string> ecrire_fichier(const std::filesystem::path& chemin, std::string_view octets);

// Whether a new file was written, or a file of that name was already there (and left untouched).
enum class Creation { Creee, NomPris };

// Creates a new file holding the bytes; never replaces an existing file, even one created at the same
// moment by another program. A failed write leaves no partial file. Fails with the system's own text.
std::expected<Creation, std::string> creer_fichier_nouveau(const std::filesystem::path& chemin,
                                                           std::string_view octets);

// Replaces a file's content all at once: a temporary file beside it, then a
// rename over it, so that a crash leaves the old or the new file, never a torn one.
std::expected<void, std::string> remplacer_fichier_atomiquement(const std::filesystem::path& chemin,
                                                                std::string_view octets);

// A path as UTF-8 text, for messages and for the front end (Windows paths are
// UTF-16 at the system boundary).
std::string texte_chemin(const std::filesystem::path& chemin);

// A cleaned file or folder name that the system can create as itself: Windows
// gives device names ("CON", "aux.pdf", "LPT1.txt") a leading "_" and drops the
// trailing spaces and dots it would drop silently; Linux keeps every name.
std::string nom_utilisable(std::string nom);

// Lets a program of the graphical subsystem print to the console it was started
// from (Windows); nothing to do on Linux.
void attacher_console();

// Whether a person reads this process's standard error: a console (Windows, once
// attached; Linux, a terminal) or a redirection (Windows). When not, a start-up
// failure is also shown in a message box.
bool erreurs_lues_en_console();

// Opens a file or a link with the program the system associates with it, without
// a command interpreter and without waiting. Fails with the system's own text.
std::expected<void, std::string> ouvrir_avec_programme_associe(const std::string& cible);

// Replaces the opener (tests and the headless bridge record instead of starting a
// program). An empty function restores the system opener.
using Ouvreur = std::function<std::expected<void, std::string>(const std::string&)>;
void remplacer_ouvreur(Ouvreur ouvreur);

// Fills the buffer from the operating system's secure random source.
std::expected<void, std::string> octets_aleatoires(std::span<std::uint8_t> destination);

}  // namespace zephal::platform
