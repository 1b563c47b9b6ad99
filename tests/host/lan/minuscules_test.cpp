#include "lan/minuscules.h"

#include <gtest/gtest.h>

namespace zephal::lan {
namespace {

TEST(Texte, MinusculesUnicodeEtIdentifiants) {
  // The Linux (ICU) and Windows (system tables) builds must agree on every case.
  struct Cas {
    std::string_view texte;
    std::string_view minuscules;
  } cas[] = {
      {"AGENT.Terrain", "agent.terrain"},
      {"ÉLODIE ÇA", "élodie ça"},
      {"ÀÂÄÈÊËÎÏÔÖÙÛÜŸÑÆŒ", "àâäèêëîïôöùûüÿñæœ"},
      {"ΣΟΦΙΑ", "σοφια"},
      {"ΟΔΟΣ ΚΑΙ", "οδος και"},  // final sigma
      {"İstanbul", "i\u0307stanbul"},
      {"", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(minuscules_unicode(c.texte), c.minuscules) << c.texte;
  EXPECT_TRUE(identifiants_egaux("agent.terrain", " Agent.TERRAIN\t"));
  EXPECT_TRUE(identifiants_egaux("Élodie", "élodie"));
  EXPECT_FALSE(identifiants_egaux("elodie", "élodie"));
  // Only the client's value is trimmed.
  EXPECT_FALSE(identifiants_egaux(" agent", "agent"));
}

}  // namespace
}  // namespace zephal::lan
