// The phones' held request over real sockets: answered when the revision
// changes, after its delay, at once for a stranger or a phone that is behind,
// and never past its caps.
#include <future>

#include "banc_serveur.h"
#include "lan/sha256.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;

class Attente : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsWifi options = options_de_test(dossier.chemin());
    options.attente = {std::chrono::milliseconds(delai_ms), 2, 3};
    runtime = creer_wifi_runtime(std::move(options));
    runtime->definir_signal_mutations([this] { ++signaux; });
    auto statut = demarrer_serveur_wifi(*runtime, kPortDeTest + 400, serialiser_json(snapshot_type()));
    ASSERT_TRUE(statut) << statut.error();
    port = port_du_statut(*statut);
  }

  std::string connecter() {
    Json corps{{"identifiant", "agent.terrain"}, {"pin_hash_hex", "aaaac1"}, {"mot_de_passe_hash_hex", "bbbbc1"}};
    return requete(port, "POST", "/api/wifi/login", serialiser_json(corps)).json().value("token", "");
  }

  std::uint64_t revision() {
    std::lock_guard verrou(runtime->partage().verrou);
    return runtime->partage().etat.revision;
  }

  std::size_t tenues() {
    std::lock_guard verrou(runtime->partage().verrou);
    return runtime->partage().attentes.total;
  }

  std::future<ReponseBrute> tenir(const std::string& jeton, const std::string& source = "") {
    const std::string cible = "/api/wifi/attente?revision=" + std::to_string(revision());
    return std::async(std::launch::async, [=, this] { return requete(port, "GET", cible, "", jeton, source); });
  }

  ReponseBrute muter(const std::string& jeton, const std::string& id) {
    Json corps{{"type", "upsert"}, {"table", "voyages_projets"}, {"op_uuid", "op-" + id}, {"record", {{"id", id}}}};
    return requete(port, "POST", "/api/wifi/mutate", serialiser_json(corps), jeton);
  }

  int delai_ms = 60'000;  // a fixture that tests the delay shortens it
  DossierTemporaire dossier;
  std::shared_ptr<WifiRuntime> runtime;
  std::uint16_t port = 0;
  std::atomic<int> signaux = 0;
};

TEST_F(Attente, RepondueDesQueLaRevisionChange) {
  const std::string jeton = connecter();
  const std::uint64_t avant = revision();
  auto tenue = tenir(jeton);
  ASSERT_TRUE(attendre_que([&] { return tenues() == 1; }));
  EXPECT_EQ(tenue.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

  ASSERT_EQ(muter(connecter(), "f1").code, 200);
  ASSERT_EQ(tenue.wait_for(kDelaiRaisonnable), std::future_status::ready);
  ReponseBrute reponse = tenue.get();
  EXPECT_EQ(reponse.code, 200);
  EXPECT_EQ(reponse.json()["revision"], avant + 1);
  EXPECT_EQ(tenues(), 0u);
  // The collaborator's change woke the owner's window once (just after the phones).
  EXPECT_TRUE(attendre_que([&] { return signaux.load() == 1; }));

  // A publication of the main device answers the phones too.
  auto suivante = tenir(jeton);
  ASSERT_TRUE(attendre_que([&] { return tenues() == 1; }));
  ASSERT_TRUE(maj_snapshot_wifi(*runtime, serialiser_json(snapshot_type())));
  ASSERT_EQ(suivante.wait_for(kDelaiRaisonnable), std::future_status::ready);
  EXPECT_GT(suivante.get().json()["revision"].get<std::uint64_t>(), avant + 1);
  EXPECT_EQ(signaux.load(), 1);
}

TEST_F(Attente, ReponduesAussitot) {
  const std::string jeton = connecter();
  struct Cas {
    std::string cible;
    std::string jeton;
    int code;
  };
  const Cas cas[] = {
      {"/api/wifi/attente?revision=0", "", 401},                    // no session
      {"/api/wifi/attente?revision=0", std::string(64, 'a'), 401},  // a stranger's token
      {"/api/wifi/attente?revision=999999", jeton, 200},            // a phone not at the host's revision
      {"/api/wifi/attente", jeton, 200},                            // a phone that says nothing
      {"/api/wifi/attente?revision=1x", jeton, 200},                // nor anything readable
  };
  for (const Cas& c : cas) {
    auto debut = std::chrono::steady_clock::now();
    ReponseBrute reponse = requete(port, "GET", c.cible, "", c.jeton);
    EXPECT_EQ(reponse.code, c.code) << c.cible;
    EXPECT_LT(std::chrono::steady_clock::now() - debut, kDelaiRaisonnable) << c.cible;
    if (c.code == 200) {
      EXPECT_EQ(reponse.json()["revision"], revision()) << c.cible;
    }
  }
  EXPECT_EQ(tenues(), 0u);
}

TEST_F(Attente, SessionRevoqueePendantLAttente) {
  const std::string jeton = connecter();
  auto tenue = tenir(jeton);
  ASSERT_TRUE(attendre_que([&] { return tenues() == 1; }));
  ASSERT_TRUE(revoquer_session_wifi(*runtime, sha256_hex(jeton)));
  ASSERT_EQ(tenue.wait_for(kDelaiRaisonnable), std::future_status::ready);
  ReponseBrute reponse = tenue.get();
  EXPECT_EQ(reponse.code, 401);
  EXPECT_EQ(reponse.json()["erreur"], "Session révoquée par le Propriétaire.");
  // A revoked session cannot take a place either.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/attente?revision=" + std::to_string(revision()), "", jeton).code, 401);
}

TEST_F(Attente, PlafondsParAdresseEtEnTout) {
  // Two held per address, three in all.
  std::vector<std::future<ReponseBrute>> tenues_;
  const std::string jeton = connecter();
  tenues_.push_back(tenir(jeton, "127.0.0.1"));
  tenues_.push_back(tenir(jeton, "127.0.0.1"));
  ASSERT_TRUE(attendre_que([&] { return tenues() == 2; }));
  const std::string cible = "/api/wifi/attente?revision=" + std::to_string(revision());
  ReponseBrute refusee = requete(port, "GET", cible, "", jeton, "127.0.0.1");
  EXPECT_EQ(refusee.code, 429);
  EXPECT_EQ(refusee.json()["erreur"], kMessageAttentesSaturees);

  tenues_.push_back(tenir(jeton, "127.0.0.2"));
  ASSERT_TRUE(attendre_que([&] { return tenues() == 3; }));
  EXPECT_EQ(requete(port, "GET", cible, "", jeton, "127.0.0.3").code, 429);
  // Other routes still answer while the places are taken.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);

  // Stopping the server answers every held request now, not after its delay.
  runtime->arreter();
  for (auto& tenue : tenues_) {
    ASSERT_EQ(tenue.wait_for(kDelaiRaisonnable), std::future_status::ready);
    EXPECT_EQ(tenue.get().code, 200);
  }
  EXPECT_EQ(tenues(), 0u);
}

class AttenteCourte : public Attente {
 protected:
  AttenteCourte() { delai_ms = 100; }
};

TEST_F(AttenteCourte, ApresSonDelaiLaMemeRevision) {
  const std::string jeton = connecter();
  const std::uint64_t avant = revision();
  ReponseBrute reponse = tenir(jeton).get();
  EXPECT_EQ(reponse.code, 200);
  EXPECT_EQ(reponse.json()["revision"], avant);
  EXPECT_EQ(tenues(), 0u);
}

}  // namespace
}  // namespace zephal::lan
