#include "lan/minuscules.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "lan/texte.h"

namespace zephal::lan {

std::string minuscules_unicode(std::string_view texte) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(texte.data(), static_cast<int32_t>(texte.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string resultat;
  unicode.toUTF8String(resultat);
  return resultat;
}

bool identifiants_egaux(std::string_view stocke, std::string_view saisi) {
  return minuscules_unicode(stocke) == minuscules_unicode(rogner(saisi));
}

}  // namespace zephal::lan
