#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zephal {

struct Asset {
  std::string contenu;         // decompressed bytes
  std::string_view type_mime;  // from the file extension
};

// Looks a path up in the front end embedded at build time. The key is "/" + the
// path without its leading slashes; nothing when no entry matches.
std::optional<Asset> chercher_asset(std::string_view chemin);

// The MIME type of a file name, from its extension (shared by the window and the
// LAN server).
std::string_view type_mime_pour(std::string_view nom_fichier);

}  // namespace zephal
