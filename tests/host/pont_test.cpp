#include "shell/pont.h"

#include <gtest/gtest.h>

namespace zephal::shell {
namespace {

TEST(Pont, LectureDesAppels) {
  auto appel = lire_appel(R"({"commande":"ouvrir_url_externe","arguments":{"url":"https://wa.me/1"}})");
  ASSERT_TRUE(appel.has_value());
  EXPECT_EQ(appel->commande, "ouvrir_url_externe");
  EXPECT_EQ(appel->arguments, Json({{"url", "https://wa.me/1"}}));

  auto sans_arguments = lire_appel(R"({"commande":"etat_serveur_wifi","arguments":null})");
  ASSERT_TRUE(sans_arguments.has_value());
  EXPECT_TRUE(sans_arguments->arguments.is_null());

  for (std::string_view invalide : {"", "null", "[]", "{}", R"({"commande":3})", "{\"commande\":"}) {
    EXPECT_FALSE(lire_appel(invalide).has_value()) << invalide;
  }
}

TEST(Pont, LesResultatsSontToujoursDuJsonValide) {
  EXPECT_EQ(texte_json(Json(nullptr)), "null");
  EXPECT_EQ(texte_json(Json("/home/é/a.pdf")), "\"/home/é/a.pdf\"");
  // A path in another encoding than UTF-8 still gives valid JSON.
  EXPECT_EQ(texte_json(Json(std::string("/home/\xe9/a.pdf"))), "\"/home/\xef\xbf\xbd/a.pdf\"");
}

}  // namespace
}  // namespace zephal::shell
