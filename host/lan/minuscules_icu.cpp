// Lower-casing with ICU (Linux).
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "lan/minuscules.h"

namespace zephal::lan {

// The root locale applies language-neutral full mappings, so "İ" becomes two code points and the
// result may be longer than the input.
std::string minuscules_unicode(std::string_view texte) {
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(texte.data(), static_cast<int32_t>(texte.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string resultat;
  unicode.toUTF8String(resultat);
  return resultat;
}

}  // namespace zephal::lan
