#include "base64.h"

#include <gtest/gtest.h>

namespace zephal {
namespace {

struct Cas {
  std::string entree;
  std::string attendu;
};

TEST(Base64, DecodageStrict) {
  const Cas cas[] = {
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QQ==", "A"},
      {"QUI", "AB"},  // padding is optional
      {"QQ", "A"},
      {"QUJDR", "ABC"},  // a final group of one character carries nothing
      {"", ""},
      {" Q U\tJ\nD\r\f", "ABC"},  // skipped white space, wherever it is
      {"QUI=QUJD", "AB"},         // decoding stops at the first "="
      {"////", "\xff\xff\xff"},
      {"++++", "\xfb\xef\xbe"},
      {std::string("AAAA"), std::string("\0\0\0", 3)},
  };
  for (const Cas& c : cas) {
    auto resultat = decoder_base64(c.entree);
    ASSERT_TRUE(resultat.has_value()) << c.entree;
    EXPECT_EQ(*resultat, c.attendu) << c.entree;
  }
}

TEST(Base64, CaracteresRefuses) {
  // URL-safe characters, other punctuation, vertical tab and non-ASCII bytes.
  for (const std::string entree : {"QUJD*", "QU-D", "QU_D", "QU.D", "QU\vD", "QUJ\xc3\xa9", "%41"}) {
    EXPECT_EQ(decoder_base64(entree), std::unexpected(ErreurBase64::CaractereInvalide)) << entree;
  }
}

TEST(Base64, LignesDe76CaracteresCommeSansRetours) {
  std::string octets;
  for (int i = 0; i < 1000; ++i) octets.push_back(static_cast<char>((i * 37) & 0xFF));
  // Encoded by hand with the standard alphabet, then wrapped as MIME does.
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encode;
  for (std::size_t i = 0; i < octets.size(); i += 3) {
    std::uint32_t groupe = static_cast<unsigned char>(octets[i]) << 16;
    if (i + 1 < octets.size()) groupe |= static_cast<unsigned char>(octets[i + 1]) << 8;
    if (i + 2 < octets.size()) groupe |= static_cast<unsigned char>(octets[i + 2]);
    encode += alphabet[(groupe >> 18) & 63];
    encode += alphabet[(groupe >> 12) & 63];
    encode += i + 1 < octets.size() ? alphabet[(groupe >> 6) & 63] : '=';
    encode += i + 2 < octets.size() ? alphabet[groupe & 63] : '=';
  }
  std::string replie;
  for (std::size_t i = 0; i < encode.size(); i += 76) replie += encode.substr(i, 76) + "\r\n";

  EXPECT_EQ(decoder_base64(encode), octets);
  EXPECT_EQ(decoder_base64(replie), octets);
}

}  // namespace
}  // namespace zephal
