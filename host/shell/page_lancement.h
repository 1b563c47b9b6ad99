#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The browser shell's launch page. The one-time secret must never appear on a
// command line, which every local account can read in the process list: the
// host writes a small page into a folder only the user can read (Linux: 0700
// folder, 0600 file; Windows: under the user's own LocalAppData), opens the
// browser on that file, and the page posts the secret to the loopback address.
// The host removes the file once the secret is used, or when it ends.
namespace zephal::shell {

inline constexpr std::string_view kDossierLancement = "lancement";

// The page: a form posting `secret` to `action`, sent at once.
std::string page_lancement(std::string_view action, std::string_view secret);

// Writes the page as `{dossier}/{nom}.html`, the folder made private first;
// fails with a French reason when the folder cannot be made private.
std::expected<std::filesystem::path, std::string> ecrire_page_lancement(const std::filesystem::path& dossier,
                                                                        std::string_view nom, std::string_view contenu);

// file:///… address of an absolute path, every byte outside the unreserved
// set and "/" percent-encoded ("C:\dossier" becomes "file:///C:/dossier").
std::string adresse_fichier(const std::filesystem::path& chemin);

}  // namespace zephal::shell
