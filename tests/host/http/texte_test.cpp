/*
 * Checks the text helpers the HTTP layer uses: percent-decoding, UTF-8 repair with the replacement
 * character, equality in constant time, UTC timestamps, truncation by character, reading cookie
 * values and the JSON reader and writer. Every decoded or serialised text goes through UTF-8
 * repair, so invalid bytes never leave these helpers.
 */
#include "http/texte.h"

#include <gtest/gtest.h>

#include "http/json_outils.h"

namespace zephal::http {
namespace {

TEST(Texte, DecodagePourcent) {
  struct {
    std::string_view entree;
    std::string attendu;
  } cas[] = {
      {"/fichier%20un.png", "/fichier un.png"},
      {"a+b", "a b"},
      {"%41%62", "Ab"},
      {"100%", "100%"},          // "%" at the end stays
      {"%4", "%4"},              // one digit only
      {"%zz%2", "%zz%2"},        // not hexadecimal
      {"%C3%A9t%C3%A9", "été"},  // bytes of a UTF-8 sequence
      {"%FF", "\xEF\xBF\xBD"},   // not UTF-8: replacement character
      {"%00", std::string(1, '\0')},
  };
  // A "+" becomes a space, and a "%" not followed by two hex digits stays literal; decoded bytes
  // are then repaired as UTF-8.
  for (const auto& c : cas) EXPECT_EQ(decoder_pourcent(c.entree), c.attendu) << c.entree;
}

TEST(Texte, Utf8InvalideRemplace) {
  const std::string r = "\xEF\xBF\xBD";
  struct {
    std::string entree;
    std::string attendu;
  } cas[] = {
      {"élève", "élève"},
      {"a\x80z", "a" + r + "z"},                 // lone continuation byte
      {"\xC3", r},                               // truncated at the end
      {"\xE2\x82z", r + "z"},                    // truncated sequence: one replacement
      {"\xC0\xAF", r + r},                       // overlong form
      {"\xED\xA0\x80", r + r + r},               // UTF-16 surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},       // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four-byte character kept
  };
  // A truncated but well-begun sequence gives one replacement, while overlong forms, surrogates
  // and code points past U+10FFFF give one replacement per byte.
  for (const auto& c : cas) EXPECT_EQ(utf8_valide(c.entree), c.attendu);
}

TEST(Texte, ComparaisonEnTempsConstant) {
  EXPECT_TRUE(egal_temps_constant("abc", "abc"));
  EXPECT_TRUE(egal_temps_constant("", ""));
  EXPECT_FALSE(egal_temps_constant("abc", "abd"));
  // Texts of different lengths are unequal, even when one is a prefix of the other.
  EXPECT_FALSE(egal_temps_constant("abc", "ab"));
  EXPECT_FALSE(egal_temps_constant("xbc", "abc"));
}

TEST(Texte, HeureIsoUtc) {
  EXPECT_EQ(iso_utc(0), "1970-01-01T00:00:00.000Z");
  // The argument counts milliseconds since 1970: 0 gives the epoch, and the last three digits
  // become a zero-padded ".007".
  EXPECT_EQ(iso_utc(1'709'210'096'007), "2024-02-29T12:34:56.007Z");
}

TEST(Texte, TroncatureParCaractere) {
  // The limit counts characters, not bytes: each accented letter is 2 bytes, so 2 characters keep
  // 4 bytes.
  EXPECT_EQ(tronquer_caracteres("éèàù", 2), "éè");
  EXPECT_EQ(tronquer_caracteres("abc", 80), "abc");
  EXPECT_EQ(tronquer_caracteres(std::string(100, 'x'), 80), std::string(80, 'x'));
}

TEST(Texte, ValeursDeCookie) {
  using V = std::vector<std::string_view>;
  // Spaces around names and values are trimmed, and every matching entry is returned in order.
  EXPECT_EQ(valeurs_cookie("a=1; zephal=x ;b=2; zephal = y", "zephal"), (V{"x", "y"}));
  // The name must match exactly, and entries with no "=" or with an empty name are skipped.
  EXPECT_EQ(valeurs_cookie("zephalx=1; zephal; =2", "zephal"), V{});
  EXPECT_EQ(valeurs_cookie("", "zephal"), V{});
}

TEST(Json, CorpsQuiNestPasUnObjetDevientVide) {
  // Anything but a readable JSON object, including invalid UTF-8 inside one, becomes an empty
  // object rather than an error.
  for (std::string_view corps : {"", "{", "[1,2]", "42", "\"texte\"", "{\"a\":\xFF}"}) {
    EXPECT_EQ(lire_corps_json(corps), Json::object()) << corps;
  }
  EXPECT_EQ(lire_corps_json(R"({"a":1})")["a"], 1);
}

TEST(Json, ImbricationExcessiveRefuseeSansRecursion) {
  std::string profond(4'000'000, '[');
  EXPECT_FALSE(analyser_json(profond).has_value());
  // 200 nested arrays inside an object already pass the depth limit, so the whole body falls back
  // to an empty object.
  EXPECT_EQ(lire_corps_json("{\"r\":" + std::string(200, '[') + std::string(200, ']') + "}"), Json::object());
  // Brackets inside texts do not count.
  EXPECT_TRUE(analyser_json("[\"" + std::string(500, '[') + "\"]").has_value());
}

TEST(Json, SerialisationRemplaceLUtf8Invalide) {
  Json document = Json::object();
  document["t"] = std::string("a\xFF");
  EXPECT_EQ(serialiser_json(document), "{\"t\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace zephal::http
