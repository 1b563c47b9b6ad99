// Many clients at once, slow and flooding clients, start and stop under load.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "banc_serveur.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;
using Chrono = std::chrono::steady_clock;

// The middle one of the durations: one request delayed by the machine's own
// load does not fail a test about the server.
Chrono::duration mediane(std::vector<Chrono::duration> durees) {
  std::sort(durees.begin(), durees.end());
  return durees[durees.size() / 2];
}

std::size_t threads_du_processus() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

class Fiabilite : public BancServeur {};

// The same deadlines as the application's, made short: a silent client is cut
// after 200 ms without a byte, a slow one after 600 ms for its whole request.
class DelaisCourts : public BancServeur {
 protected:
  DelaisCourts() {
    limites.delai_lecture = std::chrono::milliseconds(200 * kLenteur);
    limites.delai_requete = std::chrono::milliseconds(600 * kLenteur);
  }
};

TEST_F(Fiabilite, ClientsConcurrentsSansPerteNiDoublon) {
  constexpr int kClients = 20;
  constexpr int kRequetesParClient = 50;
  std::vector<std::string> jetons;
  // Two accounts: one account keeps at most 10 live sessions.
  for (int i = 0; i < kClients; ++i)
    jetons.push_back(i % 2 == 0 ? connecter("gest", "aaaac2") : connecter("proprio", "aaaac0"));
  std::atomic<int> acceptees{0};
  std::atomic<int> snapshots{0};
  std::atomic<int> malformees{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kRequetesParClient; ++i) {
        ReponseBrute r;
        switch (i % 5) {
          case 0:
            r = requete(port, "GET", "/api/wifi/info");
            break;
          case 1:
            r = requete(port, "GET", "/api/wifi/snapshot", "", jetons[c]);
            break;
          case 2: {
            // Two clients send each operation: it must be applied once.
            std::string op = "op-" + std::to_string(c / 2) + "-" + std::to_string(i);
            std::string corps = R"({"type":"upsert","table":"voyages_projets","op_uuid":")" + op +
                                R"(","record":{"id":")" + op + R"("}})";
            r = requete(port, "POST", "/api/wifi/mutate", corps, jetons[c]);
            if (r.code == 200 && !r.json().contains("idempotent")) ++acceptees;
            break;
          }
          case 3:
            r = requete(port, "GET", "/equipe");
            break;
          default:
            if (c == 0) {
              EXPECT_TRUE(maj_snapshot_wifi(*runtime, R"({"app_nom":"Z"})"));
              ++snapshots;
            }
            r = requete(port, "GET", "/api/wifi/salt?identifiant=gest");
        }
        if (r.code != 200) ++malformees;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(malformees.load(), 0);
  EXPECT_EQ(acceptees.load(), kClients / 2 * kRequetesParClient / 5);
  Json tirage = Json::parse(tirer_mutations_wifi(*runtime)->get<std::string>());
  EXPECT_EQ(tirage["mutations"].size(), static_cast<std::size_t>(acceptees.load()));
  // 1 for the first snapshot, then one per accepted change and per snapshot.
  EXPECT_EQ(tirage["revision"], 1 + acceptees.load() + snapshots.load());
}

TEST_F(DelaisCourts, ClientsLentsOuMuetsNEpuisentPasLeServeur) {
  constexpr int kMuets = 500;
  constexpr int kLents = 500;
  // Both ends of 1000 connections live in this process: 2000 descriptors.
  rlimit limite{};
  ::getrlimit(RLIMIT_NOFILE, &limite);
  if (limite.rlim_cur < 4096 && limite.rlim_max >= 4096) {
    limite.rlim_cur = 4096;
    ::setrlimit(RLIMIT_NOFILE, &limite);
  }
  std::size_t threads_avant = threads_du_processus();
  std::vector<int> muets;
  std::vector<int> lents;
  // From 50 addresses, 20 each: under the per-address cap, so that only the
  // deadlines close them.
  auto source = [](int i) { return "127.0.2." + std::to_string(i % 50 + 1); };
  for (int i = 0; i < kMuets; ++i) muets.push_back(connecter_tcp(port, source(i)));
  for (int i = 0; i < kLents; ++i) lents.push_back(connecter_tcp(port, source(i)));
  for (int fd : muets) ASSERT_GE(fd, 0);
  for (int fd : lents) ASSERT_GE(fd, 0);

  std::atomic<bool> fin{false};
  std::thread goutte_a_goutte([&] {
    // A byte each 50 ms: never silent for 200 ms, only the request deadline cuts them.
    while (!fin.load()) {
      for (int fd : lents) ::send(fd, "G", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(50ms);
    }
  });

  // A normal request beside them is answered at once, again and again.
  std::vector<Chrono::duration> durees;
  for (int i = 0; i < 5; ++i) {
    auto debut = Chrono::now();
    EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
    durees.push_back(Chrono::now() - debut);
    EXPECT_LE(threads_du_processus(), threads_avant + 5);
  }
  EXPECT_LT(mediane(durees), kDelaiRaisonnable);

  // Everyone is cut by its deadline.
  auto ferme = [](int fd) {
    pollfd attente{fd, POLLIN, 0};
    if (::poll(&attente, 1, 0) != 1) return false;
    char octet;
    return ::recv(fd, &octet, 1, MSG_DONTWAIT) == 0;
  };
  EXPECT_TRUE(attendre_que([&] { return std::all_of(muets.begin(), muets.end(), ferme); }));
  EXPECT_TRUE(attendre_que([&] { return std::all_of(lents.begin(), lents.end(), ferme); }));
  fin = true;
  goutte_a_goutte.join();
  EXPECT_TRUE(attendre_que([&] { return runtime->connexions_en_lecture() == 0; }));
  for (int fd : muets) ::close(fd);
  for (int fd : lents) ::close(fd);
}

TEST_F(Fiabilite, GrosCorpsAuDelaDuBudgetMemoireTousServis) {
  // 17 bodies of 4 MiB exceed the 64 MiB held while reading: one waits, none is lost.
  if (kLenteur > 1) GTEST_SKIP() << "parsing 68 MiB of JSON under a sanitizer outlasts the 10 s request deadline";
  std::string corps = R"({"type":"upsert","table":"t","op_uuid":"gros","record":{"id":"g","x":")" +
                      std::string(kTailleMaxCorps - 80, 'x') + R"("}})";
  std::vector<std::thread> clients;
  std::atomic<int> reponses{0};
  for (int i = 0; i < 17; ++i) {
    clients.emplace_back([&] {
      if (requete(port, "POST", "/api/wifi/mutate", corps, "jeton-inconnu").code == 401) ++reponses;
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(reponses.load(), 17);
}

TEST_F(Fiabilite, UnClientQuiNeLitPasNeBloquePersonne) {
  // A snapshot of about 4 MiB.
  Json snapshot = snapshot_type();
  Json& voyages = snapshot["tables"]["voyages_projets"];
  for (int i = 0; i < 8000; ++i)
    voyages.push_back(Json{{"id", std::string("r").append(std::to_string(i))}, {"texte", std::string(500, 'x')}});
  ASSERT_TRUE(maj_snapshot_wifi(*runtime, serialiser_json(snapshot)));
  std::string jeton = connecter("gest", "aaaac2");

  // It asks for the snapshot and never reads it.
  int lent = connecter_tcp(port);
  int petit = 4096;
  ::setsockopt(lent, SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit);
  std::string brut = "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n";
  ::send(lent, brut.data(), brut.size(), MSG_NOSIGNAL);
  // The answer is being written, slowly.
  ASSERT_TRUE(attendre_que([&] { return runtime->connexions_servies() >= 1; }));

  std::vector<Chrono::duration> requetes;
  std::vector<Chrono::duration> tirages;
  for (int i = 0; i < 5; ++i) {
    auto debut = Chrono::now();
    EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
    requetes.push_back(Chrono::now() - debut);
    debut = Chrono::now();
    EXPECT_TRUE(tirer_mutations_wifi(*runtime));
    tirages.push_back(Chrono::now() - debut);
  }
  EXPECT_LT(mediane(requetes), kDelaiRaisonnable);
  EXPECT_LT(mediane(tirages), kDelaiRaisonnable);
  EXPECT_GE(runtime->connexions_servies(), 1u);  // still writing to the slow one
  ::close(lent);
}

TEST_F(Fiabilite, DemarrerEtArreterPendantQueDesClientsSeConnectent) {
  // A port of its own, given by the system: the other suites, run at the same
  // time, take the ports near kPortDeTest and could take this one between a stop
  // and a start.
  std::uint16_t propre = 0;
  {
    auto ecoute = http::ouvrir_socket_boucle_locale(0);
    ASSERT_TRUE(ecoute) << ecoute.error();
    propre = ecoute->port;
    http::reseau::fermer(ecoute->fd);
  }
  arreter_serveur_wifi(*runtime);
  auto depart = demarrer_serveur_wifi(*runtime, propre, "{}");
  ASSERT_TRUE(depart) << depart.error();
  const int port_propre = port_du_statut(*depart);

  std::atomic<bool> fin{false};
  std::atomic<int> reponses{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&] {
      while (!fin.load()) {
        std::string recu = echanger(port_propre, {"GET /api/wifi/info HTTP/1.1\r\n\r\n"});
        if (!recu.empty()) {
          auto r = lire_reponse(recu);
          EXPECT_TRUE(r && r->code == 200) << recu.substr(0, 80);
          ++reponses;
        }
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(20ms);
    arreter_serveur_wifi(*runtime);
    std::this_thread::sleep_for(5ms);
    auto statut = demarrer_serveur_wifi(*runtime, static_cast<int>(propre), "{}");
    // Failures are recorded, not thrown: the clients' threads must be joined first.
    EXPECT_TRUE(statut) << statut.error();
    if (!statut) break;
    EXPECT_EQ(port_du_statut(*statut), port_propre);  // the same port is taken back
    if (port_du_statut(*statut) != port_propre) break;
  }
  fin = true;
  for (std::thread& t : clients) t.join();
  EXPECT_GT(reponses.load(), 0);
}

}  // namespace
}  // namespace zephal::lan
