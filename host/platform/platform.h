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
// (platform_linux.cpp today); callers never test the platform themselves.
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
