#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Byte and text helpers of the LAN host. Pure functions without dependencies, so
// that the request parser built on them can be fuzzed on its own.
namespace zephal::http {

// Removes ASCII white space (space, tab, CR, LF, VT, FF) at both ends.
std::string_view rogner(std::string_view texte);

// Lower-cases the ASCII letters only (header names).
std::string minuscules_ascii(std::string_view texte);

// Reads bytes as UTF-8: every invalid sequence becomes U+FFFD.
std::string utf8_valide(std::string_view octets);

// Percent-decoding of a URL part: "%" and two hexadecimal digits become that byte,
// any other "%" stays, "+" becomes a space; the bytes are then read as UTF-8.
std::string decoder_pourcent(std::string_view texte);

// Equality whose running time depends on the length only, never on where the
// two texts differ.
bool egal_temps_constant(std::string_view a, std::string_view b);

std::string hex_minuscule(std::span<const std::uint8_t> octets);

// A time in milliseconds since the Unix epoch as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string iso_utc(std::uint64_t millisecondes);

// The values of every cookie named `nom` in a Cookie header ("a=1; b=2"),
// names and values trimmed of spaces and tabs.
std::vector<std::string_view> valeurs_cookie(std::string_view entete, std::string_view nom);

// The first `nombre` characters (code points) of a UTF-8 text.
std::string tronquer_caracteres(std::string_view texte, std::size_t nombre);

}  // namespace zephal::http
