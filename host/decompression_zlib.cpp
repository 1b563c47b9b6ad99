/*
 * Decodes an embedded zlib stream with one uncompress call into a buffer of the expected size. An
 * error or a shorter output gives nothing.
 */
#include <zlib.h>

#include "decompression.h"

namespace zephal {

std::optional<std::string> decompresser(std::string_view compresse, std::size_t taille) {
  std::string contenu(taille, '\0');
  uLongf obtenue = static_cast<uLongf>(contenu.size());
  int resultat = uncompress(reinterpret_cast<Bytef*>(contenu.data()), &obtenue,
                            reinterpret_cast<const Bytef*>(compresse.data()), static_cast<uLong>(compresse.size()));
  if (resultat != Z_OK || obtenue != taille) return std::nullopt;
  return contenu;
}

}  // namespace zephal
