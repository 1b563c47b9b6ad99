#pragma once

#include <expected>
#include <string>

namespace zephal::platform {

// The system's own opener (xdg-open, ShellExecuteExW), one per platform file;
// ouvrir_avec_programme_associe calls it unless a replacement is in place.
std::expected<void, std::string> ouvrir_avec_systeme(const std::string& cible);

}  // namespace zephal::platform
