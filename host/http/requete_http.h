#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

// Parsing of one HTTP/1.1 request, from bytes, without sockets: the server feeds it
// what it has read, the tests and the fuzzer feed it raw requests.
namespace zephal::http {

// The header block, blank line included, is at most this long.
inline constexpr std::size_t kTailleMaxEntete = 65535;
// Longer bodies are cut to this length, unless the caller gives its own cap
// (the browser shell's bridge, which carries whole files).
inline constexpr std::size_t kTailleMaxCorps = 4 * 1024 * 1024;

// Why a request is not served. The first three get no answer at all (the
// connection is closed); a body whose length is ambiguous gets a refusal
// (statut_rejet), then the connection is closed: two readings of the length
// are what request smuggling through a proxy needs.
enum class RejetRequete {
  EnteteInacheve,          // no blank line yet (the connection ended or is still sending)
  EnteteTropLong,          // no blank line within kTailleMaxEntete bytes
  LigneRequeteIncomplete,  // the request line lacks a method or a target
  LongueursMultiples,      // several Content-Length headers or values
  TransfertEtLongueur,     // Transfer-Encoding and Content-Length together
  TransfertInconnu,        // a Transfer-Encoding other than chunked
  TransfertFragmente,      // chunked: bodies must announce their length here
  LongueurInvalide,        // a Content-Length that is not decimal digits, or past 64 bits
  NomEnteteMalForme,       // whitespace in a header name ("Content-Length : 5")
};

std::string_view nom_rejet(RejetRequete rejet);

// The status and French text answered for a refused framing; nothing when the
// connection is closed without an answer.
struct RefusCadrage {
  int statut;
  std::string_view message;
};
std::optional<RefusCadrage> refus_cadrage(RejetRequete rejet);

struct RequeteHttp {
  std::string methode;               // compared exactly: "GET", "POST", ...
  std::string chemin;                // before the first "?", percent-decoded, valid UTF-8
  std::string requete;               // after the first "?", raw
  std::string jeton;                 // from "Authorization: Bearer ...", empty when absent
  std::size_t longueur_contenu = 0;  // Content-Length, 0 when absent, capped
  std::string corps;                 // at most longueur_contenu bytes
  // Headers of the Host and Origin policy and of the browser shell's checks,
  // trimmed; empty when absent. A later header replaces an earlier one, as for
  // Authorization; several Cookie lines are one list.
  std::string hote;            // Host
  std::string origine;         // Origin
  std::string cookie;          // Cookie
  std::string site_requete;    // Sec-Fetch-Site
  std::string type_contenu;    // Content-Type
  std::string adresse_client;  // the peer's IPv4 address, set by the server (not a header)
};

// Length of the header block up to and including its blank line (CR LF CR LF).
std::expected<std::size_t, RejetRequete> longueur_entete(std::string_view octets);

// Parses a header block (request line and header lines); the body is left empty.
std::expected<RequeteHttp, RejetRequete> analyser_entete(std::string_view bloc,
                                                         std::size_t taille_max_corps = kTailleMaxCorps);

// Parses a whole request: the header block, then the body cut to Content-Length.
// A body shorter than announced is kept as it is (the client stopped sending).
std::expected<RequeteHttp, RejetRequete> analyser_requete(std::string_view octets,
                                                          std::size_t taille_max_corps = kTailleMaxCorps);

// Content-Length: decimal digits only, capped at `plafond`; nothing for anything
// else ("+5", "-1", "", an overflow), which the request is refused for.
std::optional<std::size_t> lire_longueur_contenu(std::string_view valeur, std::size_t plafond = kTailleMaxCorps);

}  // namespace zephal::http
