/*
 * Drives PontNavigateur directly on parsed requests, with no socket involved. Banc pairs a bridge
 * on port 47850 with a callback that counts each run, fails for "echouer" and otherwise echoes the
 * call back. envoyer parses raw text with analyser_requete and hands the result to repondre. The
 * tests cover the one-time opening secret, pages served with the injected script and security
 * headers, and calls accepted or refused by Host, Origin, cookie, method and content type. They
 * also cover the body budget and the event long-poll with its cap and closing. Refusals are
 * checked by status code, by the ok field and by appels staying unchanged.
 */
#include "shell/pont_navigateur.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "shell/protocole_assets.h"

namespace zephal::shell {
namespace {

// Every Host, Origin and cookie name below repeats this port, and the bridge refuses any other.
constexpr std::uint16_t kPort = 47850;
// The opening secret and the session cookie differ, so the tests can check that one never stands
// for the other.
const std::string kSecret(64, 'a');
const std::string kCookie(64, 'c');
const std::string kHote = "Host: 127.0.0.1:47850\r\n";
const std::string kOrigine = "Origin: http://127.0.0.1:47850\r\n";
const std::string kAvecCookie = "Cookie: zephal_pont_47850=" + kCookie + "\r\n";
const std::string kCorpsAppel = R"({"commande":"ouvrir_url_externe","arguments":{"url":"https://wa.me/1"}})";

// This serves the entry page under both its name and its path, plus one script; other paths are
// absent, so page routes fall back to index.html.
std::optional<Asset> lecture(std::string_view chemin) {
  if (chemin == "/index.html" || chemin == "index.html") {
    return Asset{"<!doctype html><html><head><title>t</title></head><body></body></html>", "text/html; charset=utf-8"};
  }
  if (chemin == "/assets/a.js") return Asset{"console.log(1)", "text/javascript"};
  return std::nullopt;
}

struct Banc {
  std::atomic<int> appels{0};
  // The callback captures this, so a Banc must stay where it was built. A Json result is echoed
  // back, and an unexpected string becomes the response's erreur field.
  PontNavigateur pont{kPort, kSecret, kCookie, lecture, "index.html", [this](const AppelCommande& appel) {
                        ++appels;
                        if (appel.commande == "echouer") return CommandResult(std::unexpected(std::string("Échec é")));
                        return CommandResult(Json{{"commande", appel.commande}, {"arguments", appel.arguments}});
                      }};

  http::ReponseHttp envoyer(const std::string& brute) {
    auto requete = http::analyser_requete(brute, kTailleMaxAppel);
    EXPECT_TRUE(requete.has_value()) << brute;
    return pont.repondre(*requete);
  }
};

// This always builds a JSON POST to the invoke path with a correct Content-Length; each header in
// entetes must end with CRLF.
std::string appel(const std::string& entetes, const std::string& corps = kCorpsAppel) {
  return "POST /__zephal/invoke HTTP/1.1\r\n" + entetes +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
}

// It returns the first header with exactly this name, or an empty string, which the tests read as
// absent.
std::string entete(const http::ReponseHttp& reponse, std::string_view nom) {
  for (const auto& [n, v] : reponse.entetes) {
    if (n == nom) return v;
  }
  return "";
}

TEST(PontNavigateur, LaPremiereOuvertureDonneLeCookiePuisLeSecretNeSertPlus) {
  Banc banc;
  // The launch address carries the secret in its query; opening it is what trades the secret for
  // the cookie.
  EXPECT_EQ(banc.pont.adresse_lancement(), "http://127.0.0.1:47850/__zephal/ouverture?secret=" + kSecret);
  const std::string ouverture = "GET /__zephal/ouverture?secret=" + kSecret + " HTTP/1.1\r\n" + kHote + "\r\n";

  // A wrong secret opens nothing and does not spend the right one.
  auto faux = banc.envoyer("GET /__zephal/ouverture?secret=" + std::string(64, 'b') + " HTTP/1.1\r\n" + kHote + "\r\n");
  EXPECT_EQ(faux.code, 403);
  EXPECT_EQ(entete(faux, "Set-Cookie"), "");

  // Expected: 303 to /index.html with a cookie named after the port, HttpOnly and SameSite=Strict.
  // The two find checks show the value is kCookie and the secret appears nowhere in it.
  auto premiere = banc.envoyer(ouverture);
  EXPECT_EQ(premiere.code, 303);
  EXPECT_EQ(entete(premiere, "Location"), "/index.html");
  EXPECT_EQ(entete(premiere, "Set-Cookie"), "zephal_pont_47850=" + kCookie + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_NE(entete(premiere, "Set-Cookie").find(kCookie), std::string::npos);
  EXPECT_EQ(entete(premiere, "Set-Cookie").find(kSecret), std::string::npos);

  // The same request again: the first success spent the secret, so it now gets 403 and no cookie.
  auto reutilise = banc.envoyer(ouverture);
  EXPECT_EQ(reutilise.code, 403);
  EXPECT_EQ(entete(reutilise, "Set-Cookie"), "");
}

TEST(PontNavigateur, LaPageAvecLeCookieRecoitLePontEtLaPolitique) {
  Banc banc;
  // /rejoindre-equipe is unknown to lecture, so the entry page is served, with the bridge script
  // placed right after <head>.
  auto page = banc.envoyer("GET /rejoindre-equipe HTTP/1.1\r\n" + kHote + kAvecCookie + "\r\n");
  EXPECT_EQ(page.code, 200);
  EXPECT_TRUE(page.corps.starts_with("<!doctype html><html><head><script>(() => {")) << page.corps;
  EXPECT_NE(page.corps.find("__ZEPHAL_HOST__"), std::string::npos);
  EXPECT_EQ(entete(page, "Content-Security-Policy"), politique_securite_contenu());
  EXPECT_EQ(entete(page, "X-Frame-Options"), "DENY");

  // Non-HTML assets come unchanged and without a Content-Security-Policy header.
  auto script = banc.envoyer("GET /assets/a.js HTTP/1.1\r\n" + kHote + kAvecCookie + "\r\n");
  EXPECT_EQ(script.code, 200);
  EXPECT_EQ(script.corps, "console.log(1)");
  EXPECT_EQ(entete(script, "Content-Security-Policy"), "");
}

TEST(PontNavigateur, UnAppelValideEstExecuteUneFois) {
  Banc banc;
  // Host, Origin and cookie match and Sec-Fetch-Site is same-origin; the command's result comes
  // back wrapped as {"valeur": ...}.
  auto reponse = banc.envoyer(appel(kHote + kOrigine + kAvecCookie + "Sec-Fetch-Site: same-origin\r\n"));
  EXPECT_EQ(reponse.code, 200);
  EXPECT_EQ(Json::parse(reponse.corps),
            Json::parse(R"({"valeur":{"commande":"ouvrir_url_externe","arguments":{"url":"https://wa.me/1"}}})"));
  EXPECT_EQ(banc.appels, 1);

  // A failing command still answers with its error text, with non-ASCII characters kept as they
  // are.
  auto echec = banc.envoyer(appel(kHote + kOrigine + kAvecCookie, R"({"commande":"echouer"})"));
  EXPECT_EQ(Json::parse(echec.corps), Json::parse(R"({"erreur":"Échec é"})"));
  // Among other cookies, in any order.
  auto parmi = banc.envoyer(appel(kHote + kOrigine + "Cookie: a=1; zephal_pont_47850=" + kCookie + "; b=2\r\n"));
  EXPECT_EQ(parmi.code, 200);
  // There are three runs so far: the valid call, the failing one and the call among several
  // cookies.
  EXPECT_EQ(banc.appels, 3);

  // A malformed call is answered with the bridge's text and runs nothing.
  auto invalide = banc.envoyer(appel(kHote + kOrigine + kAvecCookie, "{\"commande\":"));
  EXPECT_EQ(Json::parse(invalide.corps), Json::parse(R"({"erreur":"Appel de commande invalide."})"));
  // A call longer than the bridge's limit is refused as such, not read cut.
  auto trop_long = banc.envoyer("POST /__zephal/invoke HTTP/1.1\r\n" + kHote + kOrigine + kAvecCookie +
                                "Content-Type: application/json\r\nContent-Length: 60000000\r\n\r\n" + kCorpsAppel);
  // The declared 60,000,000 bytes exceed the limit, and the message states 48 Mio; the short body
  // that follows is never run.
  EXPECT_EQ(Json::parse(trop_long.corps).value("erreur", ""),
            "Appel trop volumineux pour la fenêtre du navigateur (48 Mio au plus par commande).");
  EXPECT_EQ(banc.appels, 3);
}

TEST(PontNavigateur, ToutAppelEtrangerEstRefuseSansRienExecuter) {
  struct Cas {
    std::string nom;
    std::string requete;
    int code;
  } cas[] = {
      {"sans cookie", appel(kHote + kOrigine), 403},
      {"cookie d'un autre lancement",
       appel(kHote + kOrigine + "Cookie: zephal_pont_47850=" + std::string(64, 'd') + "\r\n"), 403},
      {"le secret à la place du cookie", appel(kHote + kOrigine + "Cookie: zephal_pont_47850=" + kSecret + "\r\n"),
       403},
      {"cookie d'un autre port", appel(kHote + kOrigine + "Cookie: zephal_pont_47851=" + kCookie + "\r\n"), 403},
      {"sans Host", appel(kOrigine + kAvecCookie), 421},
      {"Host d'un nom (DNS rebinding)", appel("Host: rebind.example:47850\r\n" + kOrigine + kAvecCookie), 421},
      {"Host localhost", appel("Host: localhost:47850\r\n" + kOrigine + kAvecCookie), 421},
      {"Host d'un autre port", appel("Host: 127.0.0.1:47820\r\n" + kOrigine + kAvecCookie), 421},
      {"Host sans port", appel("Host: 127.0.0.1\r\n" + kOrigine + kAvecCookie), 421},
      {"adresse côté réseau local", appel("Host: 192.168.1.20:47850\r\n" + kOrigine + kAvecCookie), 421},
      {"sans Origin", appel(kHote + kAvecCookie), 403},
      {"Origin étrangère", appel(kHote + "Origin: https://evil.example\r\n" + kAvecCookie), 403},
      {"Origin null", appel(kHote + "Origin: null\r\n" + kAvecCookie), 403},
      {"Origin du réseau local", appel(kHote + "Origin: http://192.168.1.20:47850\r\n" + kAvecCookie), 403},
      {"Origin localhost", appel(kHote + "Origin: http://localhost:47850\r\n" + kAvecCookie), 403},
      {"Sec-Fetch-Site cross-site", appel(kHote + kOrigine + kAvecCookie + "Sec-Fetch-Site: cross-site\r\n"), 403},
      {"formulaire text/plain",
       "POST /__zephal/invoke HTTP/1.1\r\n" + kHote + kOrigine + kAvecCookie +
           "Content-Type: text/plain\r\nContent-Length: " + std::to_string(kCorpsAppel.size()) + "\r\n\r\n" +
           kCorpsAppel,
       403},
      {"GET du pont", "GET /__zephal/invoke HTTP/1.1\r\n" + kHote + kOrigine + kAvecCookie + "\r\n", 405},
      {"page sans cookie", "GET /index.html HTTP/1.1\r\n" + kHote + "\r\n", 403},
      {"ouverture sans secret", "GET /__zephal/ouverture HTTP/1.1\r\n" + kHote + "\r\n", 403},
      {"ouverture par un autre hôte",
       "GET /__zephal/ouverture?secret=" + kSecret + " HTTP/1.1\r\nHost: rebind.example:47850\r\n\r\n", 421},
  };
  // One bridge serves all cases, so a refused case that spent the secret or ran a command shows in
  // the checks after the loop.
  Banc banc;
  for (const Cas& c : cas) {
    auto reponse = banc.envoyer(c.requete);
    EXPECT_EQ(reponse.code, c.code) << c.nom;
    // value("ok", true) defaults to true, so a body with no ok field fails just as ok: true would.
    EXPECT_EQ(Json::parse(reponse.corps).value("ok", true), false) << c.nom;
  }
  EXPECT_EQ(banc.appels, 0);
  // Refused opening attempts by another host did not spend the secret.
  auto ouverture = banc.envoyer("GET /__zephal/ouverture?secret=" + kSecret + " HTTP/1.1\r\n" + kHote + "\r\n");
  EXPECT_EQ(ouverture.code, 303);
}

// The accept thread keeps a body only for a call of the application's page: a
// foreign request, refused anyway, cannot make the host hold 48 MiB.
TEST(PontNavigateur, SeulUnAppelDeLaPageGardeSonCorps) {
  Banc banc;
  // This asks only for the body budget the server would grant, without answering the request.
  auto budget = [&](const std::string& brute) {
    return banc.pont.budget_corps(*http::analyser_requete(brute, kTailleMaxAppel));
  };
  // The full budget is given only when Host, Origin and cookie match on the invoke path. A missing
  // cookie, the secret used as a cookie, a foreign Host, or a POST to a page each give 0.
  EXPECT_EQ(budget(appel(kHote + kOrigine + kAvecCookie)), kTailleMaxAppel);
  EXPECT_EQ(budget(appel(kHote + kOrigine)), 0u);
  EXPECT_EQ(budget(appel(kHote + kOrigine + "Cookie: zephal_pont_47850=" + kSecret + "\r\n")), 0u);
  EXPECT_EQ(budget(appel("Host: rebind.example:47850\r\n" + kOrigine + kAvecCookie)), 0u);
  EXPECT_EQ(budget("POST /index.html HTTP/1.1\r\n" + kHote + kAvecCookie + "Content-Length: 10\r\n\r\n"), 0u);
}

TEST(PontNavigateur, LeScriptPasseAvantLesScriptsDeLaPage) {
  // With a <head> the script goes right after it, ahead of the page's own script; without one it
  // goes at the very start.
  EXPECT_TRUE(avec_script_pont("<html><head><script src=a.js></script>").starts_with("<html><head><script>(() =>"));
  EXPECT_TRUE(avec_script_pont("<p>sans tête</p>").starts_with("<script>(() =>"));
}

}  // namespace
}  // namespace zephal::shell

namespace zephal::shell {
namespace {

// requete is the query including its '?', and each header in entetes ends with CRLF.
std::string evenements(const std::string& requete, const std::string& entetes) {
  return "GET /__zephal/evenements" + requete + " HTTP/1.1\r\n" + entetes + "\r\n";
}

TEST(PontNavigateurEvenements, ReserveALaPageDeLApplication) {
  Banc banc;
  // The events path has the same guards as calls: cookie, then Host, then method.
  EXPECT_EQ(banc.envoyer(evenements("", kHote)).code, 403);  // no cookie
  EXPECT_EQ(banc.envoyer(evenements("", "Host: localhost:47850\r\n" + kAvecCookie)).code, 421);
  EXPECT_EQ(banc.envoyer("POST /__zephal/evenements HTTP/1.1\r\n" + kHote + kAvecCookie + "\r\n").code, 405);
  // The page's first request learns the current number at once.
  auto premiere = banc.envoyer(evenements("", kHote + kAvecCookie));
  EXPECT_EQ(premiere.code, 200);
  EXPECT_EQ(Json::parse(premiere.corps), (Json{{"numero", 0}, {"noms", Json::array()}}));
}

TEST(PontNavigateurEvenements, TenueJusquAuSignalPuisApresSonDelai) {
  Banc banc;
  // This runs on another thread because the request is held; with apres=0 and nothing signalled it
  // must not answer within 50 ms.
  auto tenue =
      std::async(std::launch::async, [&] { return banc.envoyer(evenements("?apres=0", kHote + kAvecCookie)); });
  EXPECT_EQ(tenue.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  // The same event is signalled twice, and the batch lists its name only once.
  banc.pont.signaler(kEvenementMutationsWifi);
  banc.pont.signaler(kEvenementMutationsWifi);
  ASSERT_EQ(tenue.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  Json lot = Json::parse(tenue.get().corps);
  // Signalled twice before the page came back: the name once, the number of the last.
  EXPECT_EQ(lot["noms"], Json::array({"mutations_wifi"}));
  // The check is at least 1 rather than 2, since the held request may wake after the first signal.
  EXPECT_GE(lot["numero"].get<int>(), 1);

  // With a 20 ms delay, a request for events after 2 finds nothing newer and answers when the
  // delay ends, with the current number 2 and no names.
  banc.pont.definir_delai_evenements(std::chrono::milliseconds(20));
  auto vide = banc.envoyer(evenements("?apres=2", kHote + kAvecCookie));
  EXPECT_EQ(Json::parse(vide.corps), (Json{{"numero", 2}, {"noms", Json::array()}}));
}

TEST(EvenementsPage, PlafondEtFermeture) {
  EvenementsPage page;
  std::vector<std::future<std::optional<LotEvenements>>> tenues;
  // This fills the cap with one-minute waits, each on its own thread.
  for (std::size_t i = 0; i < kAttentesEvenementsMax; ++i) {
    tenues.push_back(std::async(std::launch::async, [&] { return page.attendre(0, std::chrono::minutes(1)); }));
  }
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // It polls until every wait is registered, for up to 10 s, so the next call meets a full cap
  // rather than a race.
  while (page.attentes() < kAttentesEvenementsMax && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One more than the cap is refused at once.
  EXPECT_FALSE(page.attendre(0, std::chrono::minutes(1)));
  // The host ends: every held request answers now, later ones at once.
  page.fermer();
  for (auto& tenue : tenues) {
    ASSERT_EQ(tenue.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // After fermer, each held wait answers with a batch, not an empty optional.
    EXPECT_TRUE(tenue.get().has_value());
  }
  EXPECT_TRUE(page.attendre(0, std::chrono::minutes(1)).has_value());
  // apres=12 gives 12, while trailing characters or an empty query give nullopt.
  EXPECT_EQ(numero_demande("apres=12"), 12u);
  EXPECT_EQ(numero_demande("apres=1x"), std::nullopt);
  EXPECT_EQ(numero_demande(""), std::nullopt);
}

}  // namespace
}  // namespace zephal::shell
