/*
 * Matches identifiers by lower-casing both sides, after trimming the client's value.
 */
#include "lan/minuscules.h"

#include "http/texte.h"

namespace zephal::lan {

using namespace zephal::http;

bool identifiants_egaux(std::string_view stocke, std::string_view saisi) {
  return minuscules_unicode(stocke) == minuscules_unicode(rogner(saisi));
}

}  // namespace zephal::lan
