/*
 * Maps a file name to the Content-Type sent with it by matching its lowercased end against a fixed
 * table. Any name that matches no entry gets application/octet-stream. Example: "Index.HTML"
 * becomes "index.html", matches ".html" and yields "text/html; charset=utf-8".
 */
#include <algorithm>
#include <array>
#include <string>

#include "asset_store.h"

namespace zephal {
namespace {

struct Extension {
  std::string_view fin;
  std::string_view type;
};

constexpr std::array kExtensions = {
    Extension{".html", "text/html; charset=utf-8"},
    Extension{".js", "application/javascript; charset=utf-8"},
    Extension{".mjs", "application/javascript; charset=utf-8"},
    Extension{".css", "text/css; charset=utf-8"},
    Extension{".svg", "image/svg+xml"},
    Extension{".png", "image/png"},
    Extension{".jpg", "image/jpeg"},
    Extension{".jpeg", "image/jpeg"},
    Extension{".json", "application/json; charset=utf-8"},
    Extension{".woff2", "font/woff2"},
    Extension{".ico", "image/x-icon"},
};

constexpr std::string_view kTypeParDefaut = "application/octet-stream";
// The shortest listed ending, ".js", is 3 characters, so any shorter name cannot match.
constexpr std::size_t kLongueurMinimale = 3;

}  // namespace

std::string_view type_mime_pour(std::string_view nom_fichier) {
  if (nom_fichier.size() < kLongueurMinimale) return kTypeParDefaut;
  std::string minuscules(nom_fichier);
  // ASCII-only lowering with no locale; other bytes pass unchanged.
  std::transform(minuscules.begin(), minuscules.end(), minuscules.begin(),
                 [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  // No ending is a suffix of another (".js" is not a suffix of ".mjs"), so table order does not
  // change the result. Returned views point to literals that outlive the call.
  for (const Extension& extension : kExtensions) {
    if (std::string_view(minuscules).ends_with(extension.fin)) return extension.type;
  }
  return kTypeParDefaut;
}

}  // namespace zephal
