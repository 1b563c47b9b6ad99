#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zephal {

struct Asset {
  // Decompressed bytes, shared with the store that keeps them: serving a file
  // to every phone copies nothing.
  std::shared_ptr<const std::string> contenu;
  std::string_view type_mime;  // from the file extension

  Asset(std::shared_ptr<const std::string> octets, std::string_view type)
      : contenu(std::move(octets)), type_mime(type) {}
  Asset(std::string octets, std::string_view type)
      : contenu(std::make_shared<const std::string>(std::move(octets))), type_mime(type) {}

  std::string_view octets() const { return *contenu; }
};

// How a server or a window reads the embedded front end (tests pass their own).
using LectureAsset = std::function<std::optional<Asset>(std::string_view chemin)>;

// Looks a path up in the front end embedded at build time. The key is "/" + the
// path without its leading slashes; nothing when no entry matches.
std::optional<Asset> chercher_asset(std::string_view chemin);

// The MIME type of a file name, from its extension (shared by the window and the
// LAN server).
std::string_view type_mime_pour(std::string_view nom_fichier);

}  // namespace zephal
