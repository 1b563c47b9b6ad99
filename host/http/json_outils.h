#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "command_result.h"

// Reading and writing the generic JSON documents of the LAN host. Records, accounts
// and sessions are kept as JSON objects; these helpers read the few keys the host
// needs without ever throwing on an unexpected type.
namespace zephal::http {

// Deeper documents are refused before parsing: the JSON library copies, compares
// and serializes recursively, and a body of four million "[" would exhaust the stack.
inline constexpr std::size_t kProfondeurMaxJson = 128;

// A request body holds at most this many JSON values (objects, arrays and
// scalars): a record is a few dozen. Past it the parser stops, so that 4 MiB of
// "[{},{},...]" never becomes a tree of ~100 MiB.
inline constexpr std::size_t kValeursMaxCorps = 20'000;

// Parses a JSON text; the failure carries the parser's own description.
std::expected<Json, std::string> analyser_json(std::string_view texte);

// Parses a JSON text without ever building more than `valeurs_max` values or
// nesting deeper than kProfondeurMaxJson: past either the parse stops at once.
std::expected<Json, std::string> analyser_json_borne(std::string_view texte, std::size_t valeurs_max);

// A request body: a JSON object, or an empty object when the body is anything
// else, nests deeper than kProfondeurMaxJson or holds more than kValeursMaxCorps
// values.
Json lire_corps_json(std::string_view corps);

// Compact serialization; invalid UTF-8 in a text is replaced, never thrown on.
std::string serialiser_json(const Json& document);

// The text stored under `cle`, or "" when the value is absent or not a text.
std::string texte_champ(const Json& objet, std::string_view cle);
// True only when the value under `cle` is the boolean true.
bool est_vrai(const Json& objet, std::string_view cle);
// The value under `cle` when it is an integer that is not negative.
std::optional<std::uint64_t> entier_positif_champ(const Json& objet, std::string_view cle);
// The value under `cle` when it is an integer, negative ones included.
std::optional<std::int64_t> entier_champ(const Json& objet, std::string_view cle);
// The value under `cle` (or nullptr).
const Json* champ(const Json& objet, std::string_view cle);

}  // namespace zephal::http
