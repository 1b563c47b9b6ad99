#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_result.h"

namespace zephal::lan {

inline constexpr std::string_view kTypeJson = "application/json; charset=utf-8";
inline constexpr std::string_view kTypeTexte = "text/plain";
inline constexpr std::string_view kTypeHtml = "text/html; charset=utf-8";

// One response per connection; the server writes it and closes.
struct ReponseHttp {
  int code = 200;
  std::string type;
  std::string corps;
  // Further headers, written after the fixed ones in this order.
  std::vector<std::pair<std::string, std::string>> entetes = {};
};

std::string_view raison_statut(int code);

// Status line, the four headers in their fixed order, blank line, body.
std::string serialiser_reponse(const ReponseHttp& reponse);

ReponseHttp reponse_json(int code, const Json& document);
ReponseHttp reponse_texte(int code, std::string corps);
// {"ok": false, "erreur": message}
ReponseHttp reponse_erreur(int code, std::string_view message);

}  // namespace zephal::lan
