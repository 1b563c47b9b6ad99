#pragma once

#include <string>
#include <string_view>

#include "command_result.h"

namespace zephal::lan {

inline constexpr std::string_view kTypeJson = "application/json; charset=utf-8";
inline constexpr std::string_view kTypeTexte = "text/plain";
inline constexpr std::string_view kTypeHtml = "text/html; charset=utf-8";

// How long a browser may keep an answer. Only files whose name changes with
// their content may be kept: a phone then keeps its icons and scripts when the
// Wi-Fi drops. API answers and pages are never stored.
enum class Cache { SansStockage, Immuable };

// One response per connection; the server writes it and closes.
struct ReponseHttp {
  int code = 200;
  std::string type;
  std::string corps;
  Cache cache = Cache::SansStockage;
};

std::string_view raison_statut(int code);

// Status line, the headers in their fixed order (HTML answers add the two that
// forbid framing the page), blank line, body.
std::string serialiser_reponse(const ReponseHttp& reponse);

ReponseHttp reponse_json(int code, const Json& document);
ReponseHttp reponse_texte(int code, std::string corps);
// {"ok": false, "erreur": message}
ReponseHttp reponse_erreur(int code, std::string_view message);

}  // namespace zephal::lan
