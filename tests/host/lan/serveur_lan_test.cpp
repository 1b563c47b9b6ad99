// The server over real loopback sockets.

#include <thread>

#include "banc_serveur.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;

class ServeurHttp : public BancServeur {};

// Checks that OPTIONS gets a bodiless 204 with this exact header set, that an unsupported method
// gets 405 with its reason as body, that a page with a query string is served, and that a 1 MiB
// asset arrives whole with a matching Content-Length.
TEST_F(ServeurHttp, ReponseCompleteEtFermeture) {
  // echanger returns the raw bytes the server sent, so this comparison also fixes the header order
  // and the final blank line.
  std::string options = echanger(port, {"OPTIONS /api/wifi/login HTTP/1.1\r\n\r\n"});
  EXPECT_EQ(options,
            "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\nCache-Control: no-store\r\n"
            "Connection: close\r\n\r\n");
  // lire_reponse parses raw bytes and may yield nothing, so the ASSERT stops the test before put
  // is dereferenced.
  auto put = lire_reponse(echanger(port, {"PUT / HTTP/1.1\r\n\r\n"}));
  ASSERT_TRUE(put);
  EXPECT_EQ(put->code, 405);
  EXPECT_EQ(put->corps, "Method Not Allowed");
  auto page = requete(port, "GET", "/rejoindre-equipe?invite=123456");
  EXPECT_EQ(page.corps, "<html><head><meta name=\"zephal-wifi-host\" content=\"1\" /></head><body>Z</body></html>");
  auto gros = requete(port, "GET", "/assets/gros.js");
  // 1u << 20 is 1048576 bytes, the same number the Content-Length check on the next line looks
  // for.
  EXPECT_EQ(gros.corps.size(), 1u << 20);
  EXPECT_NE(gros.entete.find("Content-Length: 1048576\r\n"), std::string::npos);
}

TEST_F(ServeurHttp, ClientPartiAvantLaFinDeLaReponse) {
  // A phone that leaves while a 1 MiB file is sent to it: its connection is
  // reset, the answer ends there and the server is free for the next ones.
  for (int i = 0; i < 4; ++i) {
    reseau::Socket fd = connecter_tcp(static_cast<std::uint16_t>(port));
    std::string brut = "GET /assets/gros.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    reseau::envoyer(fd, brut.data(), brut.size());
    char debut[16];
    reseau::recevoir(fd, debut, sizeof debut);  // the answer has started
    reseau::fermer(fd);                         // unread bytes: the system resets the connection
  }
  // Polls every 5 ms, for at most ten times kDelaiRaisonnable, until connexions_servies drops to
  // zero, so a server that is slow to notice the resets is not failed before the check below.
  auto debut = std::chrono::steady_clock::now();
  while (runtime->connexions_servies() > 0 && std::chrono::steady_clock::now() - debut < 10 * kDelaiRaisonnable) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(runtime->connexions_servies(), 0u);
  // A new request after the four aborted ones shows the server still accepts and answers.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
}

// The request goes out in four writes: the headers, the blank line, the first 5 body bytes and the
// other 12. The server has to join the pieces up to the announced Content-Length of 17 before it
// answers.
TEST_F(ServeurHttp, RequeteEnPlusieursSegments) {
  std::string corps = R"({"code":"777777"})";
  std::string entete = "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(corps.size()) + "\r\n";
  auto r = lire_reponse(echanger(port, {entete, "\r\n", corps.substr(0, 5), corps.substr(5)}, 50ms));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->code, 200);
  EXPECT_EQ(r->json()["identifiant"], "Agent.Terrain");
}

// Announces 99999999 body bytes but sends only the 17-byte JSON, then shuts down its sending side.
// The expected 200 shows the server handles the body when the peer half-closes instead of waiting
// for bytes that never come.
TEST_F(ServeurHttp, CorpsPlusCourtQueAnnonceQuandLeClientSArrete) {
  reseau::Socket fd = connecter_tcp(static_cast<std::uint16_t>(port));
  std::string brut =
      "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 99999999\r\n\r\n"
      "{\"code\":\"777777\"}";
  reseau::envoyer(fd, brut.data(), brut.size());
  reseau::couper(fd, reseau::Sens::Envoi);  // the body ends here
  std::string recu;
  char tampon[4096];
  // Keeps reading until recevoir reports anything other than Fait, which collects the whole answer
  // up to the server's close.
  for (reseau::Transfert t; (t = reseau::recevoir(fd, tampon, sizeof tampon)).etat == reseau::Etat::Fait;) {
    recu.append(tampon, t.octets);
  }
  reseau::fermer(fd);
  auto r = lire_reponse(recu);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->code, 200);
}

// A single header line of about 70,000 bytes, and a request line with no target or version, both
// end the connection without a byte of answer, so echanger returns an empty string.
TEST_F(ServeurHttp, EnteteTropLongFermeSansReponse) {
  std::string enorme = "GET / HTTP/1.1\r\nX: " + std::string(70'000, 'a') + "\r\n\r\n";
  EXPECT_EQ(echanger(port, {enorme}), "");
  EXPECT_EQ(echanger(port, {"GET\r\n\r\n"}), "");
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);  // and the server goes on
}

// Runs the whole path: joining by invite code, logging in, sending a mutation with the bearer
// token, pulling it on the host, then revoking the session.
TEST_F(ServeurHttp, ConnexionEtMutationDeBoutEnBout) {
  auto rejoindre = requete(port, "POST", "/api/wifi/rejoindre", R"({"code":"777777"})");
  EXPECT_EQ(rejoindre.json()["identifiant"], "Agent.Terrain");
  std::string jeton = connecter("agent.terrain", "aaaac1", "bbbbc1");
  // The bearer token handed to the client is expected to be 64 characters long.
  ASSERT_EQ(jeton.size(), 64u);
  auto mutation =
      requete(port, "POST", "/api/wifi/mutate",
              R"({"type":"upsert","table":"voyages_projets","op_uuid":"e2e-1","record":{"id":"n1"}})", jeton);
  EXPECT_EQ(mutation.code, 200);

  // The pull hands back the queued mutation tagged with the identifier of the user who sent it,
  // and the single open session.
  Json tirage = commande(tirer_mutations_wifi(*runtime));
  ASSERT_EQ(tirage["mutations"].size(), 1u);
  EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "e2e-1");
  EXPECT_EQ(tirage["mutations"][0]["utilisateur"], "Agent.Terrain");
  ASSERT_EQ(tirage["sessions"].size(), 1u);

  // The owner revokes the session by its token field (the hash).
  std::string condense = tirage["sessions"][0]["token"];
  // The token field stored in the session differs from the bearer token, and it is that stored
  // value which revocation takes.
  EXPECT_NE(condense, jeton);
  EXPECT_EQ(*revoquer_session_wifi(*runtime, condense), Json(nullptr));
  auto refus = requete(port, "GET", "/api/wifi/snapshot", "", jeton);
  EXPECT_EQ(refus.code, 401);
  EXPECT_EQ(refus.json()["erreur"], "Session révoquée par le Propriétaire.");
  // Once revoked, the session no longer shows in the server status.
  EXPECT_TRUE(commande(etat_serveur_wifi(*runtime))["sessions"].empty());
}

TEST_F(ServeurHttp, ArretFermeLeSocketDEcoute) {
  auto debut = std::chrono::steady_clock::now();
  // The stop must return within kDelaiRaisonnable, and afterwards a connect to the same port fails
  // with kAucunSocket.
  EXPECT_EQ(*arreter_serveur_wifi(*runtime), Json(nullptr));
  EXPECT_LT(std::chrono::steady_clock::now() - debut, kDelaiRaisonnable);
  EXPECT_EQ(connecter_tcp(port), reseau::kAucunSocket);
  Json statut = commande(etat_serveur_wifi(*runtime));
  EXPECT_EQ(statut["actif"], false);
  // While stopped, url_base is empty but the port is still reported.
  EXPECT_EQ(statut["url_base"], "");
  EXPECT_EQ(statut["port"], port);

  // State survives a stop; a new start serves again.
  Json redemarre = commande(demarrer_serveur_wifi(*runtime, port, "pas du json"));
  EXPECT_EQ(redemarre["actif"], true);
  // The port is read back from the re-serialized status; info reporting revision 1 means the
  // unparseable snapshot did not bump the revision.
  EXPECT_EQ(requete(port_du_statut(Json(serialiser_json(redemarre))), "GET", "/api/wifi/info").json()["revision"], 1);
}

// A second start while the server runs keeps the existing listener and its url_base on the first
// port and ignores port + 5, yet applies the snapshot, which moves the revision from 1 to 2.
TEST_F(ServeurHttp, SecondDemarrageRendLeMemeStatut) {
  Json premier = commande(etat_serveur_wifi(*runtime));
  Json second = commande(demarrer_serveur_wifi(*runtime, port + 5, "{}"));
  EXPECT_EQ(second["actif"], true);
  EXPECT_EQ(second["url_base"], premier["url_base"]);
  EXPECT_EQ(second["url_base"], "http://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(second["revision"], 2);  // the snapshot was still applied
  // Even port 70000, which a fresh runtime rejects, gets the running server's status back instead
  // of an error.
  EXPECT_EQ(commande(demarrer_serveur_wifi(*runtime, 70000, "{}"))["url_base"], premier["url_base"]);
}

}  // namespace
}  // namespace zephal::lan
