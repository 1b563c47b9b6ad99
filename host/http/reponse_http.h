#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_result.h"

namespace zephal::http {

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
  // Further headers, written after the fixed ones in this order.
  std::vector<std::pair<std::string, std::string>> entetes = {};
  // A body shared with its owner (an embedded file, kept for the process's life):
  // when set, it is the body and `corps` stays empty, so that a file sent to
  // every phone is never copied per request.
  std::shared_ptr<const std::string> corps_partage = nullptr;

  std::string_view octets_corps() const { return corps_partage ? std::string_view(*corps_partage) : corps; }
};

std::string_view raison_statut(int code);

// Status line, the headers in their fixed order (HTML answers add the two that
// forbid framing the page), blank line.
std::string serialiser_entete(const ReponseHttp& reponse);
// The header block followed by the body.
std::string serialiser_reponse(const ReponseHttp& reponse);

ReponseHttp reponse_json(int code, const Json& document);
ReponseHttp reponse_texte(int code, std::string corps);
// {"ok": false, "erreur": message}
ReponseHttp reponse_erreur(int code, std::string_view message);

}  // namespace zephal::http
