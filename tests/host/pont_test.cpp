/*
 * Checks the bridge's reading of command calls, its JSON output for results, and the navigation
 * policy, all as plain functions.
 */
#include "shell/pont.h"

#include <gtest/gtest.h>

#include "shell/shell.h"

namespace zephal::shell {
namespace {

TEST(Pont, LectureDesAppels) {
  // A call is an object with a string commande and any arguments; null arguments stay null.
  auto appel = lire_appel(R"({"commande":"ouvrir_url_externe","arguments":{"url":"https://wa.me/1"}})");
  ASSERT_TRUE(appel.has_value());
  EXPECT_EQ(appel->commande, "ouvrir_url_externe");
  EXPECT_EQ(appel->arguments, Json({{"url", "https://wa.me/1"}}));

  auto sans_arguments = lire_appel(R"({"commande":"etat_serveur_wifi","arguments":null})");
  ASSERT_TRUE(sans_arguments.has_value());
  EXPECT_TRUE(sans_arguments->arguments.is_null());

  // Refused inputs are empty text, null, an array, an object without commande, a non-string
  // commande, and truncated JSON.
  for (std::string_view invalide : {"", "null", "[]", "{}", R"({"commande":3})", "{\"commande\":"}) {
    EXPECT_FALSE(lire_appel(invalide).has_value()) << invalide;
  }
}

TEST(Pont, LesResultatsSontToujoursDuJsonValide) {
  EXPECT_EQ(texte_json(Json(nullptr)), "null");
  // Valid UTF-8 passes unchanged; in the next check a lone 0xE9 byte is replaced by U+FFFD,
  // encoded EF BF BD.
  EXPECT_EQ(texte_json(Json("/home/é/a.pdf")), "\"/home/é/a.pdf\"");
  // A path in another encoding than UTF-8 still gives valid JSON.
  EXPECT_EQ(texte_json(Json(std::string("/home/\xe9/a.pdf"))), "\"/home/\xef\xbf\xbd/a.pdf\"");
}

// The one policy of every window, for its own origin; the application's pages
// themselves are each window's to recognise.
TEST(Pont, NavigationsPermisesHorsDesPagesDeLApplication) {
  struct {
    std::string_view adresse;
    bool permise;
  } cas[] = {
      {"about:blank", true},
      {"blob:zephal://app/4a1c-2b", true},
      {"about:srcdoc", false},
      {"about:config", false},
      {"blob:zephal://app.evil/4a1c", false},
      {"blob:zephal://appx/4a1c", false},
      {"blob:https://evil.example/4a1c", false},
      {"blob:null/4a1c", false},
      {"data:text/html,<script>1</script>", false},
      {"javascript:alert(1)", false},
      {"file:///home/a/x.pdf", false},
  };
  for (const auto& c : cas) EXPECT_EQ(navigation_permise(c.adresse, "zephal://app"), c.permise) << c.adresse;
  // With an empty origin, no blob: URL passes.
  EXPECT_FALSE(navigation_permise("blob:/x", ""));
}

}  // namespace
}  // namespace zephal::shell
