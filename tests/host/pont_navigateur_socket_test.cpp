/*
 * Runs the browser bridge behind a real HTTP server on a loopback socket and talks to it over TCP,
 * so the bridge's checks are reached through the server's own request reading. Each test opens a
 * listener on port 0 and builds a PontNavigateur whose command callback counts or records what
 * runs. It then starts ServeurHttp with a shared stop flag and a connection tracker and sends raw
 * requests. It stops in the same three steps every time: clear the flag, stop the server, then cut
 * and wait for the tracked connections.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "lan/adresse_lan.h"
#include "http/client_http.h"
#include "http/serveur_http.h"
#include "shell/pont_navigateur.h"

namespace zephal::shell {
namespace {

// The listener takes loopback only: the machine's LAN address refuses the
// connection, so no device on the Wi-Fi even reaches the bridge's checks.
TEST(PontNavigateurSocket, EcouteSurLaBoucleLocaleSeulement) {
  auto ecoute = http::ouvrir_socket_boucle_locale(0);
  ASSERT_TRUE(ecoute.has_value()) << ecoute.error();
  // The callback may run on a server thread rather than the test's, hence atomic; it must stay 0
  // because every request in this test is refused.
  std::atomic<int> appels{0};
  PontNavigateur pont{47850,
                      std::string(64, 'a'),
                      std::string(64, 'c'),
                      [](std::string_view) { return std::optional<Asset>(); },
                      "index.html",
                      [&](const AppelCommande&) {
                        ++appels;
                        return CommandResult(Json(nullptr));
                      }};
  auto en_marche = std::make_shared<std::atomic<bool>>(true);
  auto suivi = std::make_shared<http::SuiviConnexions>();
  // The handler captures pont by reference, so the server and its connections are stopped before
  // pont leaves scope at the end of the test.
  auto serveur = http::ServeurHttp::lancer(*ecoute, en_marche, suivi,
                                           [&](const http::RequeteHttp& r) { return pont.repondre(r); });
  ASSERT_TRUE(serveur.has_value());

  // Over loopback the server answers (here 421: its Host has no port).
  auto reponse = http::test::requete(ecoute->port, "GET", "/index.html");
  EXPECT_EQ(reponse.code, 421);

  const std::string lan_adresse = lan::adresse_lan();
  if (lan_adresse != "127.0.0.1") {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in cible{};
    cible.sin_family = AF_INET;
    cible.sin_port = htons(ecoute->port);
    ::inet_pton(AF_INET, lan_adresse.c_str(), &cible.sin_addr);
    // A refused or unreachable connection makes connect return -1, and a 0 would mean the listener
    // also accepts on the LAN interface; the address is streamed into the failure message.
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&cible), sizeof cible), 0) << lan_adresse;
    ::close(fd);
  }
  // The stop flag goes first, then the server, then the tracked connections are cut and waited
  // for, so appels is read only once every connection is over.
  en_marche->store(false);
  (*serveur)->arreter();
  suivi->couper_et_attendre();
  EXPECT_EQ(appels, 0);
}

// A file to save travels whole in its call, far beyond the LAN's 4 MiB.
TEST(PontNavigateurSocket, UnGrosAppelArriveEntier) {
  auto ecoute = http::ouvrir_socket_boucle_locale(0);
  ASSERT_TRUE(ecoute.has_value()) << ecoute.error();
  // This is set by the callback to the length of the base64 field. The 200 response is built from
  // the callback's result, so recu is written before the reply arrives.
  std::size_t recu = 0;
  // The bridge is held by shared_ptr because both server lambdas copy it, so it lives as long as
  // the server keeps them.
  auto pont = std::make_shared<PontNavigateur>(
      ecoute->port, std::string(64, 'a'), std::string(64, 'c'), [](std::string_view) { return std::optional<Asset>(); },
      "index.html",
      [&](const AppelCommande& appel) {
        recu = appel.arguments.value("contenu_base64", "").size();
        return CommandResult(Json(nullptr));
      });
  auto en_marche = std::make_shared<std::atomic<bool>>(true);
  auto suivi = std::make_shared<http::SuiviConnexions>();
  auto serveur = http::ServeurHttp::lancer(
      *ecoute, en_marche, suivi, [pont](const http::RequeteHttp& r) { return pont->repondre(r); },
      [pont](const http::RequeteHttp& r) { return std::optional(pont->budget_corps(r)); }, kTailleMaxAppel);
  ASSERT_TRUE(serveur.has_value());

  const std::string origine = "127.0.0.1:" + std::to_string(ecoute->port);
  const std::string contenu(12 * 1024 * 1024, 'A');
  const std::string corps =
      R"({"commande":"enregistrer_fichier_local","arguments":{"contenu_base64":")" + contenu + R"("}})";
  std::string brute = "POST /__zephal/invoke HTTP/1.1\r\nHost: " + origine + "\r\nOrigin: http://" + origine +
                      "\r\nCookie: " + pont->nom_cookie() + "=" + std::string(64, 'c') +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) +
                      "\r\n\r\n" + corps;
  auto reponse = http::test::lire_reponse(http::test::echanger(ecoute->port, {brute}));
  ASSERT_TRUE(reponse.has_value());
  EXPECT_EQ(reponse->code, 200) << reponse->corps;
  // recu equals the full length only if the whole 12 MiB body was read and the string reached the
  // callback intact.
  EXPECT_EQ(recu, contenu.size());

  en_marche->store(false);
  (*serveur)->arreter();
  suivi->couper_et_attendre();
}

// Calls beyond the JSON limits or with an ambiguous length are refused and run
// nothing; the server goes on answering.
TEST(PontNavigateurSocket, AppelsHorsLimitesRefusesSansRienExecuter) {
  auto ecoute = http::ouvrir_socket_boucle_locale(0);
  ASSERT_TRUE(ecoute.has_value()) << ecoute.error();
  std::atomic<int> appels{0};
  auto pont = std::make_shared<PontNavigateur>(
      ecoute->port, std::string(64, 'a'), std::string(64, 'c'), [](std::string_view) { return std::optional<Asset>(); },
      "index.html",
      [&](const AppelCommande&) {
        ++appels;
        return CommandResult(Json(nullptr));
      });
  auto en_marche = std::make_shared<std::atomic<bool>>(true);
  auto suivi = std::make_shared<http::SuiviConnexions>();
  auto serveur = http::ServeurHttp::lancer(
      *ecoute, en_marche, suivi, [pont](const http::RequeteHttp& r) { return pont->repondre(r); },
      [pont](const http::RequeteHttp& r) { return std::optional(pont->budget_corps(r)); }, kTailleMaxAppel);
  ASSERT_TRUE(serveur.has_value());

  const std::string origine = "127.0.0.1:" + std::to_string(ecoute->port);
  // Host, Origin and cookie are valid, so only the body or its framing can cause a refusal.
  // cadrage must end with CRLF, and the extra CRLF ends the headers. An unreadable reply becomes a
  // default ReponseBrute, which fails the code check.
  auto appel = [&](const std::string& corps, const std::string& cadrage) {
    std::string brute = "POST /__zephal/invoke HTTP/1.1\r\nHost: " + origine + "\r\nOrigin: http://" + origine +
                        "\r\nCookie: " + pont->nom_cookie() + "=" + std::string(64, 'c') +
                        "\r\nContent-Type: application/json\r\n" + cadrage + "\r\n" + corps;
    return http::test::lire_reponse(http::test::echanger(ecoute->port, {brute})).value_or(http::test::ReponseBrute{});
  };
  auto longueur = [](const std::string& corps) { return "Content-Length: " + std::to_string(corps.size()) + "\r\n"; };
  std::string valeurs = "[";
  // This builds kValeursMaxAppel + 1 ones, one value over the limit: a limit of 3 would give
  // [1,1,1,1].
  for (std::size_t i = 0; i < kValeursMaxAppel + 1; ++i) valeurs += i == 0 ? "1" : ",1";
  valeurs += "]";
  // Bodies refused by the JSON reader still answer 200 with an erreur text, while conflicting
  // framing headers get 400. Both framing cases declare 16, the true length of {"commande":"x"},
  // so only the conflict is at fault.
  struct {
    std::string corps;
    std::string cadrage;  // empty: the body's own Content-Length
    int code;
    std::string erreur_commence_par;
  } cas[] = {
      {std::string(1 << 20, '['), "", 200, "Appel de commande invalide"},
      {R"({"commande":"x","arguments":)" + std::string(129, '[') + std::string(129, ']') + "}", "", 200,
       "Appel de commande invalide"},
      {R"({"commande":"x","arguments":)" + valeurs + "}", "", 200, "Appel de commande invalide"},
      {R"({"commande":"x"})", "Content-Length: 16\r\nTransfer-Encoding: chunked\r\n", 400, "Requête refusée"},
      {R"({"commande":"x"})", "Content-Length: 16\r\nContent-Length: 16\r\n", 400, "Requête refusée"},
  };
  for (const auto& c : cas) {
    auto reponse = appel(c.corps, c.cadrage.empty() ? longueur(c.corps) : c.cadrage);
    EXPECT_EQ(reponse.code, c.code) << c.cadrage << reponse.corps.substr(0, 200);
    EXPECT_TRUE(reponse.json().value("erreur", "").starts_with(c.erreur_commence_par)) << reponse.corps.substr(0, 200);
  }
  // No refused case reached the callback; the valid call that follows shows the server still
  // answers and runs exactly one command.
  EXPECT_EQ(appels, 0);
  EXPECT_EQ(appel(R"({"commande":"x"})", longueur(R"({"commande":"x"})")).code, 200);
  EXPECT_EQ(appels, 1);

  en_marche->store(false);
  (*serveur)->arreter();
  suivi->couper_et_attendre();
}

}  // namespace
}  // namespace zephal::shell
