/*
 * Checks two helpers used to start the browser. arguments_application must begin with --app,
 * --user-data-dir and --window-size in that order, built from the URL, the profile folder and the
 * size. citer_argument_windows must quote one argument for a Windows command line.
 */
#include "shell/navigateur.h"

#include <gtest/gtest.h>

namespace zephal::shell::navigateur {
namespace {

TEST(Navigateur, UneFenetreDApplicationAvecLeProfilDeLApplication) {
  auto arguments = arguments_application("http://127.0.0.1:47850/__zephal/ouverture?secret=ab",
                                         std::filesystem::path("/donnees/navigateur/profil"), {1200, 800});
  ASSERT_GE(arguments.size(), 3u);
  EXPECT_EQ(arguments[0], "--app=http://127.0.0.1:47850/__zephal/ouverture?secret=ab");
  EXPECT_EQ(arguments[1], "--user-data-dir=/donnees/navigateur/profil");
  EXPECT_EQ(arguments[2], "--window-size=1200,800");
}

// What CommandLineToArgvW reads back is the argument itself.
TEST(Navigateur, CitationDesArgumentsWindows) {
  struct {
    std::string_view argument;
    std::string_view cite;
  } cas[] = {
      {R"(--app=http://127.0.0.1:47850/x?secret=ab)", R"(--app=http://127.0.0.1:47850/x?secret=ab)"},
      {R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)",
       R"("C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe")"},
      {R"(--user-data-dir=C:\Users\Ama Kof\AppData\Local\ZEPHAL\profil\)",
       R"("--user-data-dir=C:\Users\Ama Kof\AppData\Local\ZEPHAL\profil\\")"},
      {R"(a"b)", R"("a\"b")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {"", R"("")"},
  };
  // From the cases: an argument with no space or quote is left unchanged, and one with a space is
  // wrapped in quotes. A trailing backslash is doubled before the closing quote, an inner quote
  // gets a backslash, and backslashes before a quote are doubled. An empty argument becomes a pair
  // of quotes.
  for (const auto& c : cas) EXPECT_EQ(citer_argument_windows(c.argument), c.cite) << c.argument;
}

}  // namespace
}  // namespace zephal::shell::navigateur
