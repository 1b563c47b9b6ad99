#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Decoder of the embedded front end's streams, one file per codec
// (decompression_brotli.cpp on Linux, decompression_zlib.cpp on Windows, whose
// mingw build has zlib but no Brotli). embed_assets writes the matching codec.
namespace zephal {

// The original bytes, or nothing when the stream is damaged or does not give
// exactly `taille` bytes.
std::optional<std::string> decompresser(std::string_view compresse, std::size_t taille);

}  // namespace zephal
