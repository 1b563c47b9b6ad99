/*
 * Decodes standard Base64 through a compile-time lookup table that maps each byte to its 6-bit
 * value, a skip marker or an error marker. Four values are packed into three bytes, and a partial
 * final group is flushed at the end.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace zephal {
namespace {

constexpr std::int8_t kInvalide = -1;
constexpr std::int8_t kIgnore = -2;

constexpr std::array<std::int8_t, 256> table_decodage() {
  std::array<std::int8_t, 256> table{};
  table.fill(kInvalide);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  for (char blanc : {'\t', '\n', '\f', '\r', ' '}) table[static_cast<unsigned char>(blanc)] = kIgnore;
  return table;
}

constexpr auto kTable = table_decodage();

}  // namespace

std::expected<std::string, ErreurBase64> decoder_base64(std::string_view texte) {
  std::string octets;
  // Four characters give three bytes, and the extra 2 cover a partial last group. For example, 6
  // characters reserve 6/4*3+2 = 5 bytes, enough for the 3 + 1 they decode to.
  octets.reserve(texte.size() / 4 * 3 + 2);
  std::uint32_t groupe = 0;
  int dans_groupe = 0;
  for (char caractere : texte) {
    if (caractere == '=') break;
    std::int8_t valeur = kTable[static_cast<unsigned char>(caractere)];
    if (valeur == kIgnore) continue;
    if (valeur == kInvalide) return std::unexpected(ErreurBase64::CaractereInvalide);
    groupe = (groupe << 6) | static_cast<std::uint32_t>(valeur);
    if (++dans_groupe == 4) {
      octets.push_back(static_cast<char>((groupe >> 16) & 0xFF));
      octets.push_back(static_cast<char>((groupe >> 8) & 0xFF));
      octets.push_back(static_cast<char>(groupe & 0xFF));
      groupe = 0;
      dans_groupe = 0;
    }
  }
  // Two characters carry one byte, three carry two; one alone carries none.
  if (dans_groupe == 2) {
    // Two characters hold 12 bits, of which the top 8 are the byte, so the shift by 4 drops the
    // padding bits.
    octets.push_back(static_cast<char>((groupe >> 4) & 0xFF));
  } else if (dans_groupe == 3) {
    // Three characters hold 18 bits, of which the top 16 are two bytes; the shifts of 10 and 2
    // drop the 2 padding bits.
    octets.push_back(static_cast<char>((groupe >> 10) & 0xFF));
    octets.push_back(static_cast<char>((groupe >> 2) & 0xFF));
  }
  return octets;
}

}  // namespace zephal
