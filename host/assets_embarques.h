#pragma once

#include <cstddef>
#include <string_view>

// The table that host/tools/embed_assets generates from the built front end.
namespace zephal::embarque {

struct Entree {
  std::string_view cle;        // "/" + path inside web/dist, with "/" separators
  std::string_view compresse;  // Brotli or zlib stream (decompression.h)
  std::size_t taille;          // decompressed size
};

// Sorted by key.
extern const Entree kEntrees[];
extern const std::size_t kNombreEntrees;

}  // namespace zephal::embarque
