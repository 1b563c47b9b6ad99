/*
 * Table-driven tests pin down the WebView2 shell's pure decision functions, which turn strings,
 * numbers or JSON into values without a live WebView2. They check which addresses count as the
 * application's own and which store path each maps to, and which navigations are allowed. They
 * also check how a page's JSON call is parsed or rejected and how a reply is written back. Last,
 * they check how startup failures, engine stops and failed-process kinds become French text or a
 * reaction. Each row streams its input into the failure message, so a broken row names itself.
 */
#include "shell/webview2_logique.h"

#include <gtest/gtest.h>

namespace zephal::shell::webview2 {
namespace {

// The rows expect a path only for the exact lowercase https host with no port, user part or longer
// suffix. Query and fragment are dropped, percent escapes are decoded, and a bare host or a bare
// query gives "/".
TEST(WebView2Logique, AdressesDeLApplicationEtCheminsDuMagasin) {
  struct {
    std::string_view adresse;
    std::optional<std::string> chemin;
  } cas[] = {
      {"https://app.zephal.invalid/index.html", "/index.html"},
      {"https://app.zephal.invalid/assets/index-BMVyvIy2.js?v=2#x", "/assets/index-BMVyvIy2.js"},
      {"https://app.zephal.invalid/rejoindre-equipe?invite=123456", "/rejoindre-equipe"},
      {"https://app.zephal.invalid/icones/dossier%20bleu.svg", "/icones/dossier bleu.svg"},
      {"https://app.zephal.invalid", "/"},
      {"https://app.zephal.invalid?x=1", "/"},
      {"https://app.zephal.invalid.example.org/index.html", std::nullopt},
      {"https://app.zephal.invalid@evil.example/index.html", std::nullopt},
      {"https://app.zephal.invalid:8443/index.html", std::nullopt},
      {"http://app.zephal.invalid/index.html", std::nullopt},
      {"HTTPS://APP.ZEPHAL.INVALID/index.html", std::nullopt},
      {"https://wa.me/22890000000", std::nullopt},
      {"file:///C:/Windows/win.ini", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(chemin_asset(c.adresse), c.chemin) << c.adresse;
    // On every row, adresse_de_l_application must be true exactly when chemin_asset finds a path,
    // so the two stay in step.
    EXPECT_EQ(adresse_de_l_application(c.adresse), c.chemin.has_value()) << c.adresse;
  }
  // The page name gives the same address with or without a leading slash.
  EXPECT_EQ(adresse_page("index.html"), "https://app.zephal.invalid/index.html");
  EXPECT_EQ(adresse_page("/index.html"), "https://app.zephal.invalid/index.html");
}

// Besides the application's own pages, the rows allow about:blank and blob URLs whose origin is
// the application. They refuse data, file and javascript URLs, about:srcdoc, loopback http and
// foreign sites.
TEST(WebView2Logique, NavigationsPermises) {
  struct {
    std::string_view adresse;
    bool permise;
  } cas[] = {
      {"https://app.zephal.invalid/rejoindre-equipe", true},
      {"about:blank", true},
      {"blob:https://app.zephal.invalid/4a1c-2b", true},
      {"data:application/pdf;base64,JVBERi0=", false},
      {"blob:https://evil.example/4a1c", false},
      {"about:srcdoc", false},
      {"file:///C:/Users/a/Documents/x.pdf", false},
      {"https://wa.me/22890000000", false},
      {"http://127.0.0.1:47820/", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& c : cas) EXPECT_EQ(navigation_permise(c.adresse), c.permise) << c.adresse;
}

TEST(WebView2Logique, MessagesDeLaPage) {
  auto message = lire_message(R"({"id":7,"commande":"ouvrir_url_externe","arguments":{"url":"https://wa.me/1"}})");
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->id, 7u);
  EXPECT_EQ(message->appel.commande, "ouvrir_url_externe");
  EXPECT_EQ(message->appel.arguments, Json({{"url", "https://wa.me/1"}}));

  // A rejection still carries the id whenever one was read as a non-negative integer, so a reply
  // can be addressed. The last two rows have a good id but a missing or non-string command.
  struct {
    std::string_view json;
    std::optional<std::uint64_t> id;
  } invalides[] = {
      {"", std::nullopt},
      {"\"texte\"", std::nullopt},
      {R"({"commande":"x"})", std::nullopt},
      {R"({"id":-1,"commande":"x"})", std::nullopt},
      {R"({"id":"1","commande":"x"})", std::nullopt},
      {R"({"id":1.5,"commande":"x"})", std::nullopt},
      {R"({"id":3})", 3u},
      {R"({"id":4,"commande":12})", 4u},
  };
  for (const auto& c : invalides) {
    auto lu = lire_message(c.json);
    ASSERT_FALSE(lu.has_value()) << c.json;
    EXPECT_EQ(lu.error().id, c.id) << c.json;
    // Whatever the cause, the error text starts with the same prefix.
    EXPECT_TRUE(lu.error().texte.starts_with("Appel de commande invalide")) << c.json;
  }

  // A success goes under "valeur" and an error string under "erreur", with backslashes escaped by
  // the JSON writer.
  EXPECT_EQ(reponse_message(7, Json("C:\\Users\\a\\Documents\\f.pdf")),
            R"({"id":7,"valeur":"C:\\Users\\a\\Documents\\f.pdf"})");
  EXPECT_EQ(reponse_message(8, Json(nullptr)), R"({"id":8,"valeur":null})");
  EXPECT_EQ(reponse_message(9, std::unexpected(std::string("Caractère base64 invalide"))),
            R"({"id":9,"erreur":"Caractère base64 invalide"})");
}

TEST(WebView2Logique, EchecsDeDemarrage) {
  EXPECT_EQ(decrire_echec(Etape::Environnement, static_cast<std::int32_t>(0x80070002u)),
            "Microsoft Edge WebView2 n'est pas installé : installez « WebView2 Runtime » depuis le site de Microsoft");
  EXPECT_EQ(decrire_echec(Etape::Environnement, static_cast<std::int32_t>(0x80004005u)),
            "WebView2 ne démarre pas (0x80004005)");
  // Codes without a dedicated message print as eight uppercase hex digits: 126 becomes 0x0000007E.
  EXPECT_EQ(decrire_echec(Etape::Chargeur, 126), "WebView2Loader.dll absent ou illisible (0x0000007E)");
  EXPECT_EQ(decrire_echec(Etape::Controleur, static_cast<std::int32_t>(0x8007139Fu)),
            "la vue WebView2 ne se crée pas (0x8007139F)");
}

// Kinds 0 to 2 restart or reload, while the other listed kinds, including the unknown 42, are
// ignored.
TEST(WebView2Logique, ReactionAuxProcessusEchoues) {
  struct {
    int genre;
    ReactionProcessus reaction;
  } cas[] = {
      {0, ReactionProcessus::Relancer},   // browser process exited
      {1, ReactionProcessus::Recharger},  // render process exited
      {2, ReactionProcessus::Recharger},  // render process unresponsive
      {3, ReactionProcessus::Ignorer},    // a frame's render process
      {4, ReactionProcessus::Ignorer},    // utility
      {6, ReactionProcessus::Ignorer},    // GPU
      {42, ReactionProcessus::Ignorer},
  };
  for (const auto& c : cas) EXPECT_EQ(reaction_processus(c.genre), c.reaction) << c.genre;
  // The delay is given in milliseconds and shown in seconds with a comma decimal: 1500 ms gives
  // "1,5 s".
  EXPECT_EQ(decrire_echec(Etape::Delai, kDelaiDemarrageMs), "WebView2 ne répond pas au démarrage (30 s)");
  EXPECT_EQ(decrire_echec(Etape::Delai, 1500), "WebView2 ne répond pas au démarrage (1,5 s)");
  // The stop message wraps the earlier failure text in parentheses.
  EXPECT_EQ(decrire_arret_moteur("WebView2 ne démarre pas (0x80004005)"),
            "le moteur WebView2 s'est arrêté et ne redémarre pas (WebView2 ne démarre pas (0x80004005))");
}

}  // namespace
}  // namespace zephal::shell::webview2
