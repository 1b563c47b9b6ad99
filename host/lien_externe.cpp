/*
 * Opens a link through the replaceable system opener only when it begins with the allowed prefix;
 * a refusal or an opener failure fails with French text, success gives null.
 */
#include "lien_externe.h"

#include <string>

#include "platform/platform.h"

namespace zephal {

CommandResult ouvrir_url_externe(std::string_view url) {
  if (!url.starts_with(kPrefixeLienAutorise)) return std::unexpected(std::string(kRefusLienExterne));
  if (auto ouvert = platform::ouvrir_avec_programme_associe(std::string(url)); !ouvert) {
    return std::unexpected("Ouverture externe impossible : " + ouvert.error());
  }
  return Json(nullptr);
}

}  // namespace zephal
