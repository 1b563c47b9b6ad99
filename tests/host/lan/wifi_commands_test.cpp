// The six host commands.
#include "lan/wifi_commands.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "banc_serveur.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;

// Unwraps a command result. A failure is recorded with its error text, and a string payload is
// parsed as JSON. A failed result or a non-string payload yields a null Json.
Json lu(const CommandResult& r) {
  EXPECT_TRUE(r) << r.error();
  return r && r->is_string() ? Json::parse(r->get<std::string>()) : Json();
}

// Holds a port so that the server cannot listen on it.
int occuper(std::uint16_t port) {
  // Returns the listening descriptor, or -1 when bind or listen fails; the caller closes it to
  // free the port.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // As the server does: connections of earlier tests left in TIME_WAIT do not
  // hold the port, only a listening socket does.
  int un = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  // Binding on INADDR_ANY holds the port on every interface, including the loopback address the
  // server reports.
  adresse.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Each test gets its own temporary folder and a runtime whose options point at it, so state files
// never leak between tests.
class Commandes : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::shared_ptr<WifiRuntime> runtime = creer_wifi_runtime(options_de_test(dossier.chemin()));
};

// A new runtime is inactive with default port 47820, an empty url_base and revision 0. A pull with
// nothing pending gives null comptes_maj and invitations_maj rather than empty arrays.
TEST_F(Commandes, EtatInitial) {
  EXPECT_EQ(lu(etat_serveur_wifi(*runtime)), Json::parse(R"({"actif":false,"ip":"127.0.0.1","port":47820,
      "url_base":"","sessions":[],"revision":0,"rejoindre_refuse_ms":0})"));
  EXPECT_EQ(lu(tirer_mutations_wifi(*runtime)), Json::parse(R"({"mutations":[],"comptes_maj":null,
      "invitations_maj":null,"sessions":[],"revision":0,"rejoindre_refuse_ms":0})"));
}

// Snapshots can be published with no server running, which moves the revision from 0 to 1. Invalid
// JSON is refused with a fixed prefix and leaves the revision alone. Revoking an unknown token
// still returns null.
TEST_F(Commandes, PublicationSansServeur) {
  EXPECT_EQ(lu(maj_snapshot_wifi(*runtime, serialiser_json(snapshot_type()))), (Json{{"ok", true}, {"revision", 1}}));
  auto invalide = maj_snapshot_wifi(*runtime, "{\"comptes\": [");
  ASSERT_FALSE(invalide);
  EXPECT_TRUE(invalide.error().starts_with("Snapshot JSON invalide : ")) << invalide.error();
  EXPECT_EQ(lu(etat_serveur_wifi(*runtime))["revision"], 1);  // unchanged
  EXPECT_EQ(*revoquer_session_wifi(*runtime, "inconnu"), Json(nullptr));
}

TEST_F(Commandes, DeltaSurLaDernierePublicationEtRepriseParLeSnapshotComplet) {
  // Builds a delta holding one voyages_projets record with the given id, on top of the given base
  // revision.
  auto delta = [&](std::uint64_t base, std::string id) {
    Json d{{"base_revision", base}, {"fiches", {{"voyages_projets", Json::array({Json{{"id", id}}})}}}};
    return maj_delta_wifi(*runtime, serialiser_json(d));
  };
  // Copies the ids of voyages_projets under the shared lock, since the running server can touch
  // the same state.
  auto ids = [&] {
    std::lock_guard verrou(runtime->partage().verrou);
    std::vector<std::string> liste;
    for (const Json& r : runtime->partage().etat.tables["voyages_projets"]) liste.push_back(r["id"]);
    return liste;
  };
  // The start's snapshot is the first base; its status gives the revision.
  Json statut = lu(demarrer_serveur_wifi(*runtime, 48470, serialiser_json(snapshot_type())));
  std::uint64_t depart = statut["revision"];
  // A delta based on the current revision is applied and moves the revision up by exactly one.
  EXPECT_EQ(lu(delta(depart, "v2")), (Json{{"ok", true}, {"revision", depart + 1}}));

  // A missed revision (the same base twice): refused, nothing applied.
  auto manquee = delta(depart, "v3");
  ASSERT_FALSE(manquee);
  EXPECT_TRUE(manquee.error().starts_with("Publication partielle refusée : ")) << manquee.error();
  // v1 comes from snapshot_type and v2 from the first delta; the refused v3 is absent.
  EXPECT_EQ(ids(), (std::vector<std::string>{"v1", "v2"}));
  // Truncated JSON is refused too.
  EXPECT_FALSE(maj_delta_wifi(*runtime, "{\"base_revision\": "));

  // The main device recovers with its full snapshot, and deltas start from it again.
  Json complet = snapshot_type();
  complet["tables"]["voyages_projets"].push_back(Json{{"id", "v3"}});
  // The full snapshot replaces the table, so v2, which it lacks, is gone.
  Json publie = lu(maj_snapshot_wifi(*runtime, serialiser_json(complet)));
  EXPECT_EQ(ids(), (std::vector<std::string>{"v1", "v3"}));
  // A delta based on the revision the snapshot returned is accepted again and adds one.
  EXPECT_EQ(lu(delta(publie["revision"], "v4"))["revision"], publie["revision"].get<std::uint64_t>() + 1);
  EXPECT_EQ(ids(), (std::vector<std::string>{"v1", "v3", "v4"}));
  arreter_serveur_wifi(*runtime);
}

TEST_F(Commandes, PortParDefaut) {
  // 47820 held by us: the host takes the first free one of the nine next
  // ports. Another program holding it may let it go at any moment, so the test
  // waits to hold it itself.
  int pris = -1;
  // Up to 200 tries 50 ms apart, about ten seconds in all.
  for (int essai = 0; essai < 200 && pris < 0; ++essai) {
    pris = occuper(47820);
    if (pris < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (pris < 0) GTEST_SKIP() << "47820 reste pris par un autre programme";
  std::uint16_t libre = 0;
  // Probes 47821 to 47829 and releases the first one it can bind; the server is expected to pick
  // that same port.
  for (std::uint16_t p = 47821; p < 47830 && libre == 0; ++p) {
    if (int fd = occuper(p); fd >= 0) {
      ::close(fd);
      libre = p;
    }
  }
  // Port 0 asks for the default port and its fallbacks.
  Json statut = lu(demarrer_serveur_wifi(*runtime, 0, "{}"));
  ASSERT_NE(libre, 0) << "47820 à 47829 sont tous pris";
  EXPECT_EQ(statut["port"], libre);
  EXPECT_EQ(statut["url_base"], "http://127.0.0.1:" + std::to_string(libre));
  EXPECT_EQ(requete(libre, "GET", "/api/wifi/info").code, 200);
  arreter_serveur_wifi(*runtime);
  ::close(pris);
}

// With all ten ports from 48400 held, the server ends up on a port outside that range and still
// answers on it.
TEST_F(Commandes, PortDeRepliQuandLesDixSontPris) {
  const std::uint16_t premier = 48400;
  std::vector<int> pris;
  for (std::uint16_t p = premier; p < premier + 10; ++p) pris.push_back(occuper(p));
  Json statut = lu(demarrer_serveur_wifi(*runtime, premier, "{}"));
  std::uint16_t obtenu = statut["port"];
  EXPECT_TRUE(obtenu < premier || obtenu >= premier + 10) << obtenu;
  EXPECT_EQ(requete(obtenu, "GET", "/api/wifi/info").code, 200);
  for (int fd : pris) ::close(fd);

  // A fresh runtime refuses port 70000, which does not fit in 16 bits.
  auto invalide = demarrer_serveur_wifi(*creer_wifi_runtime(options_de_test(dossier.chemin())), 70000, "{}");
  EXPECT_FALSE(invalide);
}

// With only the requested port held, the server takes one of the next nine.
TEST_F(Commandes, PortSuivantQuandLePremierEstPris) {
  const std::uint16_t premier = 48450;
  int pris = occuper(premier);
  Json statut = lu(demarrer_serveur_wifi(*runtime, premier, "{}"));
  EXPECT_GT(statut["port"].get<int>(), premier);
  EXPECT_LT(statut["port"].get<int>(), premier + 10);
  ::close(pris);
}

// The state file carries sessions, applied op uuids and the revision from one runtime to the next
// over the same folder.
TEST_F(Commandes, RedemarrageRelitLeFichierDEtat) {
  Json statut = lu(demarrer_serveur_wifi(*runtime, kPortDeTest, serialiser_json(snapshot_type())));
  std::uint16_t port = statut["port"];
  Json login = requete(port, "POST", "/api/wifi/login", R"({"identifiant":"gest","pin_hash_hex":"aaaac2"})").json();
  std::string jeton = login["token"];
  std::string lecteur =
      requete(port, "POST", "/api/wifi/login", R"({"identifiant":"lecteur","pin_hash_hex":"aaaac3"})").json()["token"];
  requete(port, "POST", "/api/wifi/mutate",
          R"({"type":"upsert","table":"voyages_projets","op_uuid":"avant","record":{"id":"n1"}})", jeton);
  requete(port, "POST", "/api/wifi/logout", "", lecteur);
  std::uint64_t revision = lu(etat_serveur_wifi(*runtime))["revision"];
  // After the start snapshot, one mutation and a logout, the revision is 2.
  ASSERT_EQ(revision, 2u);
  runtime.reset();  // the application closes

  // A new process: a fresh runtime over the same folder.
  auto suivant = creer_wifi_runtime(options_de_test(dossier.chemin()));
  Json relu = lu(demarrer_serveur_wifi(*suivant, kPortDeTest, serialiser_json(snapshot_type())));
  EXPECT_EQ(relu["revision"], revision);   // max(1 from the snapshot, 2 from the file)
  ASSERT_EQ(relu["sessions"].size(), 1u);  // the revoked one is dropped
  EXPECT_EQ(relu["sessions"][0]["identifiant"], "gest");
  std::uint16_t port2 = relu["port"];
  auto encore = requete(port2, "POST", "/api/wifi/mutate",
                        R"({"type":"upsert","table":"voyages_projets","op_uuid":"avant","record":{"id":"n1"}})", jeton);
  // Replaying op_uuid "avant" with the old token is reported as idempotent at revision 2, which
  // shows both the session and the applied op uuids were reloaded.
  EXPECT_EQ(encore.json(), (Json{{"ok", true}, {"idempotent", true}, {"revision", 2}}));
}

// Each start reads the state file. A missing file leaves the sessions in memory, while a file with
// an empty list clears them.
TEST_F(Commandes, ChaqueDemarrageRemplaceLesSessionsParCellesDuFichier) {
  Json statut = lu(demarrer_serveur_wifi(*runtime, kPortDeTest, serialiser_json(snapshot_type())));
  std::uint16_t port = statut["port"];
  requete(port, "POST", "/api/wifi/login", R"({"identifiant":"gest","pin_hash_hex":"aaaac2"})");
  // Stopped first, so that the next call is a real start and not the running-server case.
  arreter_serveur_wifi(*runtime);
  // This path matches what chemin_fichier_etat builds: the data folder, then ZEPHAL, then the
  // package, then wifi_state.json.
  std::filesystem::remove(dossier.chemin() / "ZEPHAL" / "com.zephal.trelmo" / "wifi_state.json");
  Json redemarre = lu(demarrer_serveur_wifi(*runtime, kPortDeTest, "{}"));
  EXPECT_EQ(redemarre["sessions"].size(), 1u);  // no file: sessions kept in memory
  std::filesystem::create_directories(dossier.chemin() / "ZEPHAL" / "com.zephal.trelmo");
  // The temporary ofstream is flushed and closed at the end of this statement, so the file is
  // complete before the next start reads it.
  std::ofstream(dossier.chemin() / "ZEPHAL" / "com.zephal.trelmo" / "wifi_state.json") << R"({"sessions":[]})";
  arreter_serveur_wifi(*runtime);
  EXPECT_TRUE(lu(demarrer_serveur_wifi(*runtime, kPortDeTest, "{}"))["sessions"].empty());
}

}  // namespace
}  // namespace zephal::lan
