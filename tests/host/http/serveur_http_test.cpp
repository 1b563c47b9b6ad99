// The bare HTTP server over loopback sockets, with its limits given by the test.
#include "http/serveur_http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "http/client_http.h"

namespace zephal::http {
namespace {

using namespace test;

class ServeurNu : public ::testing::Test {
 protected:
  void demarrer(LimitesServeur limites) {
    auto ecoute = ouvrir_socket_boucle_locale(0);
    ASSERT_TRUE(ecoute) << ecoute.error();
    port = ecoute->port;
    auto serveur = ServeurHttp::lancer(
        *ecoute, en_marche, suivi,
        [this](const RequeteHttp& r) {
          ++reponses;
          return reponse_texte(200, "vu " + r.corps);
        },
        {}, kTailleMaxCorps, limites);
    ASSERT_TRUE(serveur) << serveur.error();
    serveur_ = std::move(*serveur);
  }
  void TearDown() override {
    en_marche->store(false);
    if (serveur_) serveur_->arreter();
    suivi->couper_et_attendre();
  }

  // Polls for up to 10 s (a loaded machine).
  template <typename Condition>
  static bool attendre_que(Condition condition) {
    auto fin = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  // True once the server has closed this connection (no byte left to read).
  static bool fermee(reseau::Socket fd) {
    reseau::Sondage sondage{fd, reseau::kLire};
    auto pret = reseau::sonder({&sondage, 1}, 0);
    if (!pret || *pret == 0) return false;
    char octet;
    return reseau::recevoir(fd, &octet, 1).etat != reseau::Etat::Fait;
  }

  std::shared_ptr<std::atomic<bool>> en_marche = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<SuiviConnexions> suivi = std::make_shared<SuiviConnexions>();
  std::unique_ptr<ServeurHttp> serveur_;
  std::atomic<int> reponses{0};
  std::uint16_t port = 0;
};

// Two readings of a body's length, or a coding we do not read: refused with a
// French text, the connection closed, nothing answered by the server's user.
TEST_F(ServeurNu, CadrageAmbiguRefuseEtFerme) {
  demarrer({});
  struct {
    std::string_view cadrage;
    int code;
  } cas[] = {
      {"Content-Length: 2\r\nTransfer-Encoding: chunked\r\n", 400},
      {"Content-Length: 2\r\nContent-Length: 2\r\n", 400},
      {"Content-Length: 2, 2\r\n", 400},
      {"Transfer-Encoding: gzip\r\n", 400},
      {"Transfer-Encoding: chunked\r\n", 411},
      {"Content-Length: abc\r\n", 400},
      {"Content-Length : 2\r\n", 400},
  };
  for (const auto& c : cas) {
    std::string brute = "POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(c.cadrage) + "\r\n{}";
    auto reponse = lire_reponse(echanger(port, {brute}));
    ASSERT_TRUE(reponse) << c.cadrage;
    EXPECT_EQ(reponse->code, c.code) << c.cadrage;
    EXPECT_TRUE(reponse->json().value("erreur", "").starts_with("Requête refusée : ")) << reponse->corps;
  }
  EXPECT_EQ(reponses.load(), 0);
  EXPECT_EQ(lire_reponse(echanger(port, {"POST /x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}"}))->corps, "vu {}");
}

TEST_F(ServeurNu, ClientsMuetsOuLentsCoupesSelonLesDelaisDonnes) {
  LimitesServeur limites;
  limites.delai_lecture = 100ms;
  limites.delai_requete = 300ms;
  demarrer(limites);
  reseau::Socket muet = connecter_tcp(port);
  reseau::Socket lent = connecter_tcp(port);
  std::atomic<bool> fin{false};
  std::thread goutte([&] {
    while (!fin.load()) {
      reseau::envoyer(lent, "G", 1);
      std::this_thread::sleep_for(20ms);
    }
  });
  EXPECT_TRUE(attendre_que([&] { return fermee(muet); }));
  EXPECT_TRUE(attendre_que([&] { return fermee(lent); }));
  fin = true;
  goutte.join();
  EXPECT_TRUE(attendre_que([&] { return serveur_->connexions_en_lecture() == 0; }));
  EXPECT_EQ(reponses.load(), 0);
  reseau::fermer(muet);
  reseau::fermer(lent);
}

// All reading places taken by one address: a newcomer from another address takes
// the place of that address's oldest connection and is answered.
TEST_F(ServeurNu, PlacesDeLectureRendues) {
  LimitesServeur limites;
  limites.connexions_en_lecture_max = 8;
  demarrer(limites);
  std::vector<reseau::Socket> lentes;
  for (int i = 0; i < 8; ++i) {
    lentes.push_back(connecter_tcp(port, "127.0.0.2"));
    reseau::envoyer(lentes.back(), "GET / HTTP/1.1\r\n", 16);
  }
  ASSERT_TRUE(attendre_que([&] { return serveur_->connexions_en_lecture() == 8; }));
  // A ninth from the same address finds no place.
  reseau::Socket de_trop = connecter_tcp(port, "127.0.0.2");
  EXPECT_TRUE(attendre_que([&] { return fermee(de_trop); }));
  auto reponse = lire_reponse(echanger(port, {"GET /telephone HTTP/1.1\r\n\r\n"}, 0ms, "127.0.0.3"));
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->code, 200);
  EXPECT_TRUE(fermee(lentes.front()));
  EXPECT_FALSE(fermee(lentes.back()));
  for (reseau::Socket fd : lentes) reseau::fermer(fd);
  reseau::fermer(de_trop);
}

}  // namespace
}  // namespace zephal::http
