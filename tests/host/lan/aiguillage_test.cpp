/*
 * Checks request dispatch for the local-network server through BancApi, whose fichiers map acts as
 * the front-end file store. Unknown methods get 405, OPTIONS always gets 204, assets are served
 * with their type, and every other GET or HEAD path gets index.html with the page marker inserted.
 * It also pins the exact bytes of serialised responses and the reason texts of status codes.
 */
#include "lan/aiguillage.h"

#include <gtest/gtest.h>

#include "banc_api.h"
#include "lan/fichiers_front.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using test::BancApi;

// The page has a head so that the marker has a place to go.
constexpr std::string_view kPage = "<html><head><title>Z</title></head><body></body></html>";

class Aiguillage : public ::testing::Test {
 protected:
  Aiguillage() {
    banc.fichiers["index.html"] = std::string(kPage);
    banc.fichiers["assets/app.js"] = "console.log(1)";
    banc.fichiers["fichier un.png"] = "PNG";
  }
  BancApi banc;
};

TEST_F(Aiguillage, TableDeDispatch) {
  const std::string page_marquee = inserer_marqueur(kPage);
  struct {
    std::string methode;
    std::string cible;
    int code;
    std::string_view type;
    std::string corps;  // "" = not checked for JSON answers
  } cas[] = {
      {"OPTIONS", "/api/wifi/login", 204, kTypeTexte, ""},
      {"OPTIONS", "/nimporte/quoi.js", 204, kTypeTexte, ""},
      {"PUT", "/", 405, kTypeTexte, "Method Not Allowed"},
      {"POST", "/api/wifi/info", 405, kTypeTexte, "Method Not Allowed"},
      {"POST", "/assets/app.js", 405, kTypeTexte, "Method Not Allowed"},
      {"get", "/", 405, kTypeTexte, "Method Not Allowed"},       // methods are compared exactly
      {"GET", "/api/wifi/login", 200, kTypeHtml, page_marquee},  // wrong method: the front end
      {"GET", "/", 200, kTypeHtml, page_marquee},
      {"GET", "/rejoindre-equipe", 200, kTypeHtml, page_marquee},
      {"GET", "/rejoindre-equipe/x.y", 200, kTypeHtml, page_marquee},
      {"GET", "/equipe/membres", 200, kTypeHtml, page_marquee},
      {"HEAD", "/equipe", 200, kTypeHtml, page_marquee},  // HEAD gets the body too
      {"GET", "/assets/app.js", 200, "application/javascript; charset=utf-8", "console.log(1)"},
      {"GET", "//assets/app.js", 200, "application/javascript; charset=utf-8", "console.log(1)"},
      {"GET", "/fichier un.png", 200, "image/png", "PNG"},
      {"GET", "/assets/absent.js", 404, kTypeTexte, "Not Found"},
      {"GET", "/assets/../index.html", 404, kTypeTexte, "Not Found"},
  };
  for (const auto& c : cas) {
    ReponseHttp r = banc.brut(c.methode, c.cible);
    EXPECT_EQ(r.code, c.code) << c.methode << " " << c.cible;
    EXPECT_EQ(r.type, c.type) << c.methode << " " << c.cible;
    // Error bodies are always compared; 200 bodies are compared only where the table gives one.
    if (c.code != 200 || !c.corps.empty()) {
      EXPECT_EQ(r.octets_corps(), c.corps) << c.methode << " " << c.cible;
    }
  }
  EXPECT_EQ(banc.brut("GET", "/api/wifi/info").type, kTypeJson);
}

TEST_F(Aiguillage, MarqueurDePage) {
  // The marker's length is pinned so that any change to it shows up here.
  EXPECT_EQ(kMarqueurPage.size(), 44u);
  // The marker goes before every "</head>", and at the very start when there is none.
  EXPECT_EQ(inserer_marqueur("<head></head><x></head>"),
            "<head>" + std::string(kMarqueurPage) + "</head><x>" + std::string(kMarqueurPage) + "</head>");
  EXPECT_EQ(inserer_marqueur("<p>sans tête</p>"), std::string(kMarqueurPage) + "<p>sans tête</p>");

  // The query string does not affect which page is served.
  ReponseHttp page = banc.brut("GET", "/rejoindre-equipe?invite=123456");
  EXPECT_NE(page.corps.find(std::string(kMarqueurPage) + "</head>"), std::string::npos);
  banc.fichiers["index.html"] = "<head>\xFF</head>";  // read as UTF-8, invalid bytes replaced
  // index.html is repaired as UTF-8 before the marker is inserted.
  EXPECT_EQ(banc.brut("GET", "/").corps, "<head>\xEF\xBF\xBD" + std::string(kMarqueurPage) + "</head>");
}

TEST_F(Aiguillage, PageDEntreeAbsente) {
  banc.fichiers.erase("index.html");
  ReponseHttp r = banc.brut("GET", "/rejoindre-equipe");
  EXPECT_EQ(r.code, 404);
  EXPECT_EQ(r.corps, "index.html introuvable");
}

TEST(ReponseHttp, EnteteExact) {
  EXPECT_EQ(serialiser_reponse({409, std::string(kTypeJson), "{}"}),
            "HTTP/1.1 409 Conflict\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 2\r\n"
            "Cache-Control: no-store\r\nConnection: close\r\n\r\n{}");
  // Even a 204 carries "Content-Length: 0", and the header order is fixed.
  EXPECT_EQ(serialiser_reponse({204, std::string(kTypeTexte), ""}),
            "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
            "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
  struct {
    int code;
    std::string_view raison;
  } raisons[] = {
      {200, "OK"},        {400, "Bad Request"},        {401, "Unauthorized"},          {403, "Forbidden"},
      {404, "Not Found"}, {405, "Method Not Allowed"}, {500, "Internal Server Error"}, {418, "Internal Server Error"}};
  for (const auto& r : raisons) EXPECT_EQ(raison_statut(r.code), r.raison);
}

}  // namespace
}  // namespace zephal::lan
