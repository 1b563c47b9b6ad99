/*
 * Decodes an embedded Brotli stream in one call into a buffer of the expected size. A damaged
 * stream, or any other output length, gives nothing.
 */
#include <brotli/decode.h>

#include <cstdint>

#include "decompression.h"

namespace zephal {

std::optional<std::string> decompresser(std::string_view compresse, std::size_t taille) {
  std::string contenu(taille, '\0');
  std::size_t obtenue = contenu.size();
  auto resultat = BrotliDecoderDecompress(compresse.size(), reinterpret_cast<const std::uint8_t*>(compresse.data()),
                                          &obtenue, reinterpret_cast<std::uint8_t*>(contenu.data()));
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS || obtenue != taille) return std::nullopt;
  return contenu;
}

}  // namespace zephal
