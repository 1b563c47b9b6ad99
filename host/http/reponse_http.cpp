/*
 * Turns a ReponseHttp into the bytes sent and builds the common answers. serialiser_entete writes
 * the status line with raison_statut's phrase, the fixed headers, then the extra ones in order.
 * serialiser_reponse appends the body from octets_corps(), which is the shared body when one is
 * set. reponse_erreur wraps a message in the JSON shape {"ok":false,"erreur":…}.
 */
#include "http/reponse_http.h"

#include "http/json_outils.h"

namespace zephal::http {

std::string_view raison_statut(int code) {
  switch (code) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 303:
      return "See Other";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 411:
      return "Length Required";
    case 421:
      return "Misdirected Request";
    case 429:
      return "Too Many Requests";
    default:
      // Any unlisted code takes this phrase while its number is kept: 418 gives "HTTP/1.1 418
      // Internal Server Error".
      return "Internal Server Error";
  }
}

std::string serialiser_entete(const ReponseHttp& reponse) {
  // Content-Length is measured on octets_corps(), so a shared body is counted, not the empty
  // `corps`.
  std::string tete =
      "HTTP/1.1 " + std::to_string(reponse.code) + " " + std::string(raison_statut(reponse.code)) +
      "\r\nContent-Type: " + reponse.type + "\r\nContent-Length: " + std::to_string(reponse.octets_corps().size()) +
      "\r\nCache-Control: " + (reponse.cache == Cache::Immuable ? "public, max-age=31536000, immutable" : "no-store") +
      "\r\n";
  if (reponse.type.starts_with("text/html")) {
    // A page of another site must not show the join page in a frame and lure a
    // collaborator into typing a code or a PIN into it.
    tete += "X-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'\r\n";
  }
  // Every answer closes its connection: one response per connection.
  tete += "Connection: close\r\n";
  for (const auto& [nom, valeur] : reponse.entetes) tete += nom + ": " + valeur + "\r\n";
  tete += "\r\n";
  return tete;
}

std::string serialiser_reponse(const ReponseHttp& reponse) {
  std::string octets = serialiser_entete(reponse);
  octets.append(reponse.octets_corps());
  return octets;
}

ReponseHttp reponse_json(int code, const Json& document) {
  return {code, std::string(kTypeJson), serialiser_json(document)};
}

ReponseHttp reponse_texte(int code, std::string corps) { return {code, std::string(kTypeTexte), std::move(corps)}; }

ReponseHttp reponse_erreur(int code, std::string_view message) {
  Json document = Json::object();
  document["ok"] = false;
  document["erreur"] = message;
  return reponse_json(code, document);
}

}  // namespace zephal::http
