// A hostile device on the Wi-Fi, a hostile page in a browser, a low-role
// collaborator: each case over real loopback sockets. Client devices are told
// apart by their loopback source address (127.0.0.2, 127.0.0.3, ...).
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "banc_serveur.h"
#include "enregistrement_fichier.h"
#include "environnement_temporaire.h"
#include "lan/politique_origine.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;
using Chrono = std::chrono::steady_clock;

constexpr std::size_t kMio = 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers keep freed memory in quarantine and shadow every byte: resident
// memory says nothing about the server there, only statuses are checked.
constexpr bool kMemoireMesurable = false;
#else
constexpr bool kMemoireMesurable = true;
#endif

// Reads the VmRSS line in kB. For example, "VmRSS:   20480 kB" gives 20480 × 1024 bytes, and stoul
// skips the spaces. Without that line the result is 0.
std::size_t memoire_residente() {
  std::ifstream statut("/proc/self/status");
  std::string ligne;
  while (std::getline(statut, ligne)) {
    if (ligne.starts_with("VmRSS:")) return std::stoul(ligne.substr(6)) * 1024;
  }
  return 0;
}

// The highest resident memory seen while `travail` runs, above what it was before.
template <typename Travail>
std::size_t hausse_memoire(Travail travail) {
  std::size_t avant = memoire_residente();
  std::atomic<bool> fin{false};
  // The peak starts at the "before" reading, so the subtraction below never wraps. Samples are 2
  // ms apart, so a shorter spike can be missed.
  std::atomic<std::size_t> pic{avant};
  std::thread releve([&] {
    while (!fin.load()) {
      // Only the sampling thread writes pic, so the separate load and store cannot lose a higher
      // value.
      pic = std::max(pic.load(), memoire_residente());
      std::this_thread::sleep_for(2ms);
    }
  });
  travail();
  fin = true;
  releve.join();
  return pic.load() > avant ? pic.load() - avant : 0;
}

// A POST whose body is sent from the caller's string, never copied: the
// client's own memory must not count as the server's.
ReponseBrute poster_sans_copie(std::uint16_t port, const std::string& chemin, const std::string& corps,
                               const std::string& jeton) {
  // The header goes out first, then the body is sent straight from the caller's buffer in a loop,
  // because send may write only part of it. The loop stops early on any error.
  int fd = connecter_tcp(port);
  std::string entete = "POST " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                       (jeton.empty() ? "" : "Authorization: Bearer " + jeton + "\r\n") +
                       "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n";
  ::send(fd, entete.data(), entete.size(), MSG_NOSIGNAL);
  for (std::size_t envoye = 0; envoye < corps.size();) {
    ssize_t n = ::send(fd, corps.data() + envoye, corps.size() - envoye, MSG_NOSIGNAL);
    if (n <= 0) break;
    envoye += static_cast<std::size_t>(n);
  }
  std::string recu;
  char tampon[4096];
  // Reads until the server closes, as echanger does.
  for (ssize_t n; (n = ::recv(fd, tampon, sizeof tampon, 0)) > 0;) recu.append(tampon, static_cast<std::size_t>(n));
  ::close(fd);
  return lire_reponse(recu).value_or(ReponseBrute{});
}

// Every entry in entetes must already end in CRLF. Content-Length is always added, even for an
// empty body.
std::string brut_post(const std::string& chemin, const std::string& entetes, const std::string& corps) {
  return "POST " + chemin + " HTTP/1.1\r\n" + entetes + "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" +
         corps;
}

// A host whose clock the test moves, and that may accept extra Host names.
class Durcissement : public ::testing::Test {
 protected:
  void demarrer(std::vector<std::string> noms = {}) {
    OptionsWifi options = options_de_test(dossier.chemin());
    // The server reads the fixture's atomic, so avancer_secondes moves the server's clock and not
    // just the test's.
    options.horloge = [h = heure] { return h->load(); };
    options.noms_autorises = std::move(noms);
    runtime = creer_wifi_runtime(std::move(options));
    // Uses a port 100 above the shared test port, with the port actually bound read back from the
    // status.
    auto statut = demarrer_serveur_wifi(*runtime, kPortDeTest + 100, serialiser_json(snapshot_type()));
    ASSERT_TRUE(statut) << statut.error();
    port = port_du_statut(*statut);
  }
  void SetUp() override { demarrer(); }

  ReponseBrute login(const std::string& identifiant, const std::string& pin, const std::string& source) {
    Json corps{{"identifiant", identifiant}, {"pin_hash_hex", pin}};
    return requete(port, "POST", "/api/wifi/login", serialiser_json(corps), "", source);
  }
  std::string jeton(const std::string& identifiant, const std::string& pin) {
    return login(identifiant, pin, "127.0.0.1").json().value("token", "");
  }
  // Sends raw bytes as a single piece, optionally from a given source address.
  ReponseBrute brut(const std::string& octets, const std::string& source = "") {
    return lire_reponse(echanger(port, {octets}, 0ms, source)).value_or(ReponseBrute{});
  }
  Json statut() { return Json::parse(etat_serveur_wifi(*runtime)->get<std::string>()); }
  // Converts seconds to the milliseconds the clock counts in.
  void avancer_secondes(std::uint64_t s) { heure->fetch_add(s * 1000); }

  DossierTemporaire dossier;
  std::shared_ptr<std::atomic<std::uint64_t>> heure = std::make_shared<std::atomic<std::uint64_t>>(kDebut);
  std::shared_ptr<WifiRuntime> runtime;
  std::uint16_t port = 0;
};

// Each case pairs raw request bytes with an expected status and error. Host names that are not an
// IP literal or localhost get 421, including an out-of-range octet, a bracketed IPv6 address and a
// non-numeric port. Cross-site POSTs get 403, whether they lack a JSON content type or carry a
// foreign Origin or a cross-site Sec-Fetch-Site. The same calls carrying the page's own origin
// pass.
TEST_F(Durcissement, HoteEtOrigine) {
  const std::string hote = "127.0.0.1:" + std::to_string(port);
  const std::string json = "Content-Type: application/json\r\n";
  const std::string code = R"({"code":"777777"})";
  struct {
    std::string octets;
    int code;
    std::string erreur;  // "" for an answer that is not refused
  } cas[] = {
      {"GET /api/wifi/info HTTP/1.1\r\nHost: rebind.evil.example\r\n\r\n", 421, "Hôte non reconnu."},
      {"GET /rejoindre-equipe HTTP/1.1\r\nHost: rebind.evil.example:" + std::to_string(port) + "\r\n\r\n", 421,
       "Hôte non reconnu."},
      {"GET /api/wifi/salt?identifiant=gest HTTP/1.1\r\nHost: 1.2.3.4.nip.io\r\n\r\n", 421, "Hôte non reconnu."},
      {"GET /api/wifi/info HTTP/1.1\r\nHost: zephal-lan.test\r\n\r\n", 421, "Hôte non reconnu."},
      {"GET /api/wifi/info HTTP/1.1\r\nHost: 256.0.0.1\r\n\r\n", 421, "Hôte non reconnu."},
      {"GET /api/wifi/info HTTP/1.1\r\nHost: [::1]:80\r\n\r\n", 421, "Hôte non reconnu."},
      {"GET /api/wifi/info HTTP/1.1\r\nHost: 127.0.0.1:x\r\n\r\n", 421, "Hôte non reconnu."},
      {"OPTIONS / HTTP/1.1\r\nHost: rebind.evil.example\r\n\r\n", 421, "Hôte non reconnu."},
      {"GET /api/wifi/info HTTP/1.1\r\nHost: 192.168.1.20:47820\r\n\r\n", 200, ""},
      {"GET /api/wifi/info HTTP/1.1\r\nHost: LocalHost\r\n\r\n", 200, ""},
      {"GET /api/wifi/info HTTP/1.1\r\n\r\n", 200, ""},  // no Host: not a browser, nothing to rebind
      // Cross-site POSTs: a form or fetch of another page, or not JSON at all.
      {brut_post("/api/wifi/rejoindre", "Host: " + hote + "\r\nContent-Type: text/plain\r\n", code), 403,
       "Origine refusée."},
      {brut_post("/api/wifi/rejoindre", "Host: " + hote + "\r\n", code), 403, "Origine refusée."},
      {brut_post("/api/wifi/login", "Host: " + hote + "\r\n" + json + "Origin: http://evil.example\r\n", "{}"), 403,
       "Origine refusée."},
      {brut_post("/api/wifi/login", "Host: " + hote + "\r\n" + json + "Origin: null\r\n", "{}"), 403,
       "Origine refusée."},
      {brut_post("/api/wifi/logout", "Host: " + hote + "\r\n" + json + "Origin: http://127.0.0.1:1\r\n", "{}"), 403,
       "Origine refusée."},
      {brut_post("/api/wifi/mutate", "Host: " + hote + "\r\n" + json + "Sec-Fetch-Site: cross-site\r\n", "{}"), 403,
       "Origine refusée."},
      // The same requests from the page itself pass.
      {brut_post("/api/wifi/rejoindre",
                 "Host: " + hote + "\r\nContent-Type: Application/JSON; charset=utf-8\r\nOrigin: http://" + hote +
                     "\r\nSec-Fetch-Site: same-origin\r\n",
                 code),
       200, ""},
      {brut_post("/api/wifi/logout", "Host: " + hote + "\r\n" + json + "Origin: http://" + hote + "\r\n", "{}"), 200,
       ""},
      {"POST /assets/x.js HTTP/1.1\r\nHost: " + hote + "\r\n\r\n", 405, ""},  // not a route: as before
  };
  // Each case runs on its own connection. Failure messages quote the first 90 bytes of the
  // request.
  for (const auto& c : cas) {
    ReponseBrute r = brut(c.octets);
    EXPECT_EQ(r.code, c.code) << c.octets.substr(0, 90);
    if (!c.erreur.empty()) {
      EXPECT_EQ(r.json(), (Json{{"ok", false}, {"erreur", c.erreur}})) << c.octets.substr(0, 90);
    }
  }
  // The refused join reserved nothing: only the accepted one did.
  Json tirage = Json::parse(tirer_mutations_wifi(*runtime)->get<std::string>());
  int reservees = 0;
  // The comparison is a bool added as 0 or 1. Only the same-origin join of 777777 may have left an
  // invitation "reservee", while the two refused joins with the same code must not have.
  for (const Json& i : tirage["invitations_maj"]) reservees += i["statut"] == "reservee";
  EXPECT_EQ(reservees, 1);
}

TEST_F(Durcissement, NomDeTestAutoriseParLEnvironnement) {
  // The expected list shows lowercasing and splitting on commas and spaces, and a null input gives
  // no names.
  EXPECT_EQ(lire_noms_autorises("Zephal-LAN.test, autre.test  x.test"),
            (std::vector<std::string>{"zephal-lan.test", "autre.test", "x.test"}));
  EXPECT_TRUE(lire_noms_autorises(nullptr).empty());
  // Drops the runtime started by SetUp before demarrer starts a new one that accepts the extra
  // name.
  runtime.reset();
  demarrer({"zephal-lan.test"});
  std::string hote = "zephal-lan.test:" + std::to_string(port);
  EXPECT_EQ(brut("GET /rejoindre-equipe HTTP/1.1\r\nHost: " + hote + "\r\n\r\n").code, 200);
  EXPECT_EQ(brut(brut_post("/api/wifi/rejoindre",
                           "Host: " + hote + "\r\nContent-Type: application/json\r\nOrigin: http://" + hote + "\r\n",
                           R"({"code":"777777"})"))
                .code,
            200);
  // "autre.test" was only parsed above and never passed to the server, so it is still refused.
  EXPECT_EQ(brut("GET / HTTP/1.1\r\nHost: autre.test\r\n\r\n").code, 421);
}

TEST_F(Durcissement, CorpsNonAuthentifiesNeCoutentPasDeMemoire) {
  // 4 MiB of "[{},{},...]": parsed into a tree, about 95 MiB each.
  std::string flot = "[";
  while (flot.size() < kTailleMaxCorps - 4) flot += "{},";
  // Turns the trailing comma into the closing bracket, so the body is valid JSON.
  flot.back() = ']';
  std::atomic<int> refusees{0};
  std::size_t hausse = hausse_memoire([&] {
    std::vector<std::thread> clients;
    for (int i = 0; i < 6; ++i) {
      clients.emplace_back([&, i] {
        bool connexion = i % 2 == 0;
        // Even-numbered threads log in without a token and odd-numbered ones mutate with an
        // unknown token, three of each. Both kinds must get their 401 message.
        ReponseBrute r = poster_sans_copie(port, connexion ? "/api/wifi/login" : "/api/wifi/mutate", flot,
                                           connexion ? "" : "jeton-inconnu");
        std::string attendu =
            connexion ? "Identifiant introuvable sur l'appareil maître." : "Session inconnue ou expirée.";
        if (r.code == 401 && r.json()["erreur"] == attendu) ++refusees;
      });
    }
    for (std::thread& t : clients) t.join();
  });
  std::printf("[ mesure ] 6 corps de 4 Mio non authentifiés en parallèle : +%.1f Mio de mémoire résidente\n",
              static_cast<double>(hausse) / kMio);
  EXPECT_EQ(refusees.load(), 6);
  if (kMemoireMesurable) {
    // If the six bodies were parsed at about 95 MiB each, the rise would be near 570 MiB, so a
    // bound of 32 MiB shows they are refused before parsing.
    EXPECT_LT(hausse, 32 * kMio);
  }
}

TEST_F(Durcissement, CorpsAuthentifiesBornes) {
  std::string session = jeton("gest", "aaaac2");
  ASSERT_FALSE(session.empty());
  std::string flot = "[";
  while (flot.size() < kTailleMaxCorps - 200) flot += "{},";
  flot.back() = ']';
  std::vector<std::string> corps;
  for (int i = 0; i < 8; ++i) {
    std::string op = "gros-" + std::to_string(i);
    // Even bodies carry one long string field and are expected to succeed. Odd bodies make
    // "record" a huge array of empty objects and are expected to be rejected.
    corps.push_back(
        i % 2 == 0 ? R"({"type":"upsert","table":"voyages_projets","op_uuid":")" + op + R"(","record":{"id":")" + op +
                         R"(","notes":")" + std::string(kTailleMaxCorps - 200, 'x') + R"("}})"
                   : R"({"type":"upsert","table":"voyages_projets","op_uuid":")" + op + R"(","record":)" + flot + "}");
  }
  std::atomic<int> justes{0};
  std::size_t hausse = hausse_memoire([&] {
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
      clients.emplace_back([&, i] {
        ReponseBrute r = poster_sans_copie(port, "/api/wifi/mutate", corps[i], session);
        // Past the cap of JSON values the body reads as an empty object.
        bool juste = i % 2 == 0
                         ? r.code == 200
                         : r.code == 400 && r.json()["erreur"] == "Paramètres de mutation incomplets (table/op_uuid).";
        EXPECT_TRUE(juste) << i << " " << r.code << " " << r.corps.substr(0, 120);
        if (juste) ++justes;
      });
    }
    for (std::thread& t : clients) t.join();
  });
  std::printf("[ mesure ] 8 mutations authentifiées de 4 Mio en parallèle : +%.1f Mio de mémoire résidente\n",
              static_cast<double>(hausse) / kMio);
  EXPECT_EQ(justes.load(), 8);
  if (kMemoireMesurable) {
    // Eight bodies near the cap are parsed at once here, so the bound is looser than for
    // unauthenticated bodies.
    EXPECT_LT(hausse, 256 * kMio);
  }
}

TEST_F(Durcissement, UnAppareilNePrendPasLaPlaceDesAutres) {
  // Each connection sends only the start of a request line, so the server keeps it in its reading
  // stage until it closes it.
  constexpr int kLentes = 1100;
  zephal::test::EnvironnementTemporaire maison;
  std::vector<int> lentes;
  for (int i = 0; i < kLentes; ++i) {
    int fd = connecter_tcp(port, "127.0.0.2");
    ASSERT_GE(fd, 0) << i;
    ::send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);  // and never the end of the header block
    lentes.push_back(fd);
  }
  // The accept thread takes them all, closing the oldest beyond the address's cap.
  EXPECT_TRUE(attendre_que([&] { return runtime->connexions_en_lecture() == kConnexionsParAdresseMax; }));

  std::vector<Chrono::duration> durees;
  for (int i = 0; i < 5; ++i) {
    auto debut = Chrono::now();
    EXPECT_EQ(requete(port, "GET", "/api/wifi/info", "", "", "127.0.0.3").code, 200);
    durees.push_back(Chrono::now() - debut);
  }
  std::sort(durees.begin(), durees.end());
  // After sorting, index 2 of five durations is the median and index 4 is the maximum.
  auto mediane = std::chrono::duration_cast<std::chrono::milliseconds>(durees[2]);
  EXPECT_LE(runtime->connexions_en_lecture(), kConnexionsParAdresseMax);
  // A local file save must still succeed while the flood's descriptors are held.
  auto enregistre = enregistrer_fichier_local("ZEPHAL Trelmo Pro", "pendant.txt", "b2s=", OuvrirApres::Non);
  EXPECT_TRUE(enregistre) << (enregistre ? "" : enregistre.error());

  int fermees = 0;
  for (int fd : lentes) {
    char octet;
    // Without blocking, recv returning 0 means the server has already closed that socket. A
    // still-open socket returns -1, which does not count.
    fermees += ::recv(fd, &octet, 1, MSG_DONTWAIT) == 0;
    ::close(fd);
  }
  std::printf(
      "[ mesure ] %d connexions lentes depuis 127.0.0.2 : %d fermées par le serveur, %zu gardées ; "
      "requête depuis 127.0.0.3 servie en %lld ms (médiane de 5), max %lld ms\n",
      kLentes, fermees, kLentes - static_cast<std::size_t>(fermees), static_cast<long long>(mediane.count()),
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(durees[4]).count()));
  EXPECT_LT(mediane, 1s);
  // Everything beyond one address's cap must have been closed. With a cap of 32, that is at least
  // 1,068 of the 1,100.
  EXPECT_GE(fermees, kLentes - static_cast<int>(kConnexionsParAdresseMax));
}

TEST_F(Durcissement, PlafondDeLectureSuitLaLimiteDeDescripteurs) {
  // The expectations show the reading cap is the descriptor limit minus served connections and
  // reserved descriptors. It is held at 16 for a small limit like 100 and capped at
  // kConnexionsEnLectureMax for a huge one.
  EXPECT_EQ(plafond_lecture(1024), 1024 - kConnexionsServiesMax - kDescripteursReserves);
  EXPECT_EQ(plafond_lecture(100), 16u);
  EXPECT_EQ(plafond_lecture(1 << 20), kConnexionsEnLectureMax);
  rlimit limite{};
  ::getrlimit(RLIMIT_NOFILE, &limite);
  // Only checks that the soft limit equals the hard limit once the server has started.
  EXPECT_EQ(limite.rlim_cur, limite.rlim_max);  // raised by the start of the server
}

TEST_F(Durcissement, PlacesDeLecturePartageesEntreLesAdresses) {
  // 40 half-sent requests from each of 59 addresses (each under its cap of 32
  // at a time, the oldest closed past it): 2,360 sockets for the 1,024 places.
  rlimit limite{};
  ::getrlimit(RLIMIT_NOFILE, &limite);
  // The test opens 2,360 sockets itself, so it needs a descriptor limit well above that.
  if (limite.rlim_cur < 4096) GTEST_SKIP() << "limite de descripteurs trop basse : " << limite.rlim_cur;
  std::vector<int> lentes;
  for (int adresse = 0; adresse < 59; ++adresse) {
    std::string source = "127.0.3." + std::to_string(10 + adresse);
    for (int i = 0; i < 40; ++i) {
      int fd = connecter_tcp(port, source);
      ASSERT_GE(fd, 0) << source << " " << i;
      ::send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
      lentes.push_back(fd);
    }
  }
  // Waits for at least half of the 59 per-address caps to be in reading, for example 944 with a
  // cap of 32.
  EXPECT_TRUE(attendre_que([&] { return runtime->connexions_en_lecture() >= 59 * kConnexionsParAdresseMax / 2; }));
  // A phone that is not flooding gets its answer, again and again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(requete(port, "GET", "/api/wifi/info", "", "", "127.0.0.3").code, 200) << i;
  for (int fd : lentes) ::close(fd);
}

// Returns the wait from an exact 401 lockout message, so "... réessayez dans 30 secondes." gives
// 30. Any other reply gives -1.
int secondes_d_attente(const ReponseBrute& r) {
  std::smatch trouve;
  std::string erreur = r.json().value("erreur", "");
  if (r.code != 401 || !std::regex_match(erreur, trouve,
                                         std::regex("Trop de tentatives échouées : réessayez dans "
                                                    "([0-9]+) secondes\\.")))
    return -1;
  return std::stoi(trouve[1]);
}

TEST_F(Durcissement, EchecsDeConnexionParAppareilEtPlafondParIdentifiant) {
  // Another device guesses the owner's PIN: it is locked out, the owner is not.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(login("proprio", "faux", "127.0.0.2").code, 401);
  // After five wrong PINs, even the right PIN from the same address gets a 30 s wait.
  EXPECT_EQ(secondes_d_attente(login("proprio", "aaaac0", "127.0.0.2")), 30);
  ReponseBrute proprietaire = login("proprio", "aaaac0", "127.0.0.3");
  EXPECT_EQ(proprietaire.code, 200);
  std::printf("[ mesure ] 127.0.0.2 bloquée 30 s après 5 PIN faux ; le propriétaire depuis 127.0.0.3 : %d\n",
              proprietaire.code);

  // Many devices together: at most 100 failures an hour for one identifier.
  int echecs = 0;
  for (int appareil = 10; echecs < 100; ++appareil) {
    for (int i = 0; i < 5 && echecs < 100; ++i, ++echecs) {
      EXPECT_EQ(login("gest", "faux", "127.0.1." + std::to_string(appareil)).json()["erreur"], "Code PIN incorrect.");
    }
  }
  int attente = secondes_d_attente(login("gest", "aaaac2", "127.0.0.3"));
  // A wait between 3500 and 3600 s means the identifier's hour-long window applies even to a fresh
  // address with the right PIN.
  EXPECT_GT(attente, 3500);
  EXPECT_LE(attente, 3600);
  // Moving the server clock by a full hour ends that window.
  avancer_secondes(3600);
  EXPECT_EQ(login("gest", "aaaac2", "127.0.0.3").code, 200);
}

// A raw login with a Cookie header from one loopback address.
ReponseBrute login_avec_cookie(std::uint16_t port, const Json& corps, const std::string& cookie,
                               const std::string& source) {
  std::string texte = serialiser_json(corps);
  // Adds a Cookie header only when one is given. The Host has no port.
  std::string octets = brut_post("/api/wifi/login",
                                 "Host: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                                     (cookie.empty() ? std::string() : "Cookie: " + cookie + "\r\n"),
                                 texte);
  return lire_reponse(echanger(port, {octets}, 0ms, source)).value_or(ReponseBrute{});
}

// "zephal_appareil=…" from a login's Set-Cookie header, empty without one.
std::string cookie_recu(const ReponseBrute& r) {
  std::smatch trouve;
  // Captures the cookie name and its 64 hex digits, then the attributes up to the end of the line,
  // which must include HttpOnly and SameSite=Strict.
  if (!std::regex_search(r.entete, trouve, std::regex("Set-Cookie: (zephal_appareil=[0-9a-f]{64});([^\r]*)")))
    return "";
  EXPECT_NE(trouve[2].str().find("HttpOnly"), std::string::npos);
  EXPECT_NE(trouve[2].str().find("SameSite=Strict"), std::string::npos);
  return trouve[1];
}

TEST_F(Durcissement, LesEtrangersNeBloquentPasLeTelephoneConnuDuCollaborateur) {
  const Json agent{{"identifiant", "agent.terrain"}, {"pin_hash_hex", "aaaac1"}, {"mot_de_passe_hash_hex", "bbbbc1"}};
  ReponseBrute premiere = login_avec_cookie(port, agent, "", "127.0.0.2");
  ASSERT_EQ(premiere.code, 200);
  std::string telephone = cookie_recu(premiere);
  ASSERT_FALSE(telephone.empty());
  std::string autre_compte =
      cookie_recu(login_avec_cookie(port, Json{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac2"}}, "", "127.0.0.4"));
  ASSERT_FALSE(autre_compte.empty());

  // 100 wrong PINs spread over 25 addresses reach the identifier's ceiling.
  Json faux = agent;
  faux["pin_hash_hex"] = "faux";
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(login_avec_cookie(port, faux, "", "127.0.2." + std::to_string(10 + i / 4)).code, 401) << i;
  }
  // Once the identifier is locked, only the cookie issued to this account's own device passes,
  // even from another address or behind another cookie. Another account's cookie and a made-up one
  // do not.
  struct {
    std::string cookie;
    std::string source;
    bool servi;
  } cas[] = {
      {"", "127.0.0.3", false},            // anonymous, right PIN: the ceiling holds
      {autre_compte, "127.0.0.4", false},  // a device of another account
      {"zephal_appareil=" + std::string(64, 'a'), "127.0.0.5", false},
      {telephone, "127.0.0.2", true},  // the collaborator's own phone
      {"x=1; " + telephone, "127.0.0.6", true},
  };
  for (const auto& c : cas) {
    ReponseBrute r = login_avec_cookie(port, agent, c.cookie, c.source);
    EXPECT_EQ(r.code, c.servi ? 200 : 401) << c.cookie << " " << r.corps;
    if (c.servi) {
      EXPECT_EQ(cookie_recu(r), "");  // a known device keeps its token
    }
  }
  // Strangers presenting no token still get nothing through.
  EXPECT_EQ(login_avec_cookie(port, faux, "", "127.0.0.7").code, 401);
  // The device exemption has not lifted the lock: an anonymous login with the right PIN still
  // waits most of an hour.
  EXPECT_GT(secondes_d_attente(login_avec_cookie(port, agent, "", "127.0.0.8")), 3500);
}

TEST_F(Durcissement, CodesDInvitationFauxPlafonnesPourToutLHote) {
  for (int i = 0; i < 200; ++i) {
    // 200 wrong codes spread four per address over 50 addresses, so no single address reaches its
    // own limit.
    ReponseBrute r =
        requete(port, "POST", "/api/wifi/rejoindre", R"({"code":")" + std::to_string(200'000 + i) + R"("})", "",
                "127.0.4." + std::to_string(10 + i / 4));
    ASSERT_EQ(r.code, 404) << i << r.corps;
  }
  // The status then reports a refusal of 3,600,000 ms, one hour, for the whole host.
  EXPECT_EQ(statut()["rejoindre_refuse_ms"], 3'600'000);
  // Every code, a right one from a new address included, until the hour ends.
  ReponseBrute refuse = requete(port, "POST", "/api/wifi/rejoindre", R"({"code":"777777"})", "", "127.0.0.9");
  EXPECT_EQ(refuse.code, 429);
  EXPECT_EQ(refuse.json()["erreur"],
            "Trop de codes d'invitation erronés sur l'appareil maître : les arrivées sont refusées pendant encore 60 "
            "min. Réessayez plus tard.");
  avancer_secondes(3600);
  EXPECT_EQ(statut()["rejoindre_refuse_ms"], 0);
  // Code 777777 never expires in the snapshot, so after the hour it is accepted.
  EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", R"({"code":"777777"})", "", "127.0.0.9").code, 200);
}

TEST_F(Durcissement, CodesDInvitationFauxParAdresse) {
  // Every wrong code from one device, each waiting what the server asks: the
  // time it costs, on the server's clock.
  std::uint64_t attendu_s = 0;
  int faux = 0;
  int code = 100'000;
  // The code number advances only on a 404, so a code answered with a wait is sent again once the
  // clock has moved.
  while (faux < 500) {
    ReponseBrute r =
        requete(port, "POST", "/api/wifi/rejoindre", R"({"code":")" + std::to_string(code) + R"("})", "", "127.0.0.2");
    if (int attente = secondes_d_attente(r); attente > 0) {
      // While this device is blocked at its tenth wrong code, another address must still be able
      // to join.
      if (faux == 10) {
        // Blocked, while another device joins with its code.
        EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", R"({"code":"777777"})", "", "127.0.0.3").code, 200);
      }
      // Moves the server clock by exactly the wait it asked for, and adds that wait to the total
      // imposed.
      avancer_secondes(static_cast<std::uint64_t>(attente));
      attendu_s += static_cast<std::uint64_t>(attente);
      continue;
    }
    ASSERT_EQ(r.code, 404) << r.corps;
    ++faux;
    ++code;
  }
  std::printf("[ mesure ] 500 codes faux depuis une adresse : %.1f heures d'attente imposées\n",
              static_cast<double>(attendu_s) / 3600);
  // 500 wrong codes must have cost this one address at least an hour on the server's clock.
  EXPECT_GE(attendu_s, 3600u);
}

TEST_F(Durcissement, SessionsBorneesParCompte) {
  std::string premiere = jeton("lecteur", "aaaac3");
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(jeton("lecteur", "aaaac3").empty());
  // The 11th login ended the oldest.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", "", premiere).json()["erreur"],
            "Session révoquée par le Propriétaire.");
  // 1 + 10 + 2989 makes 3,000 logins for one account, and the session list must stay at the
  // per-account cap.
  for (int i = 0; i < 2989; ++i) ASSERT_EQ(login("lecteur", "aaaac3", "127.0.0.1").code, 200) << i;
  std::string document = serialiser_json(statut());
  auto fichier = dossier.chemin() / "ZEPHAL" / "com.zephal.trelmo" / "wifi_state.json";
  auto taille = std::filesystem::file_size(fichier);
  std::printf("[ mesure ] 3000 connexions d'un lecteur : statut %zu octets, %zu sessions, wifi_state.json %ju octets\n",
              document.size(), statut()["sessions"].size(), static_cast<std::uintmax_t>(taille));
  EXPECT_EQ(statut()["sessions"].size(), kSessionsParCompteMax);
  // Both the status and the state file must stay under 8,000 bytes despite those logins.
  EXPECT_LT(document.size(), 8'000u);
  EXPECT_LT(taille, 8'000u);

  // A logout drops the session from the state file at once.
  std::string derniere = jeton("gest", "aaaac2");
  requete(port, "POST", "/api/wifi/logout", "{}", derniere);
  std::ifstream lu(fichier);
  std::stringstream contenu;
  contenu << lu.rdbuf();
  // The file is searched for the token's SHA-256 hex, which must be gone right after the logout.
  EXPECT_EQ(contenu.str().find(sha256_hex(derniere)), std::string::npos);
  // Only the reader's capped sessions remain, since the manager's single session was removed.
  EXPECT_EQ(Json::parse(contenu.str())["sessions"].size(), kSessionsParCompteMax);
}

TEST_F(Durcissement, MutationsLimiteesAuxTablesEtAuxChampsDesModules) {
  {
    // The inner block releases the lock before any request is sent.
    std::lock_guard verrou(runtime->partage().verrou);
    Json& v1 = runtime->partage().etat.tables["voyages_projets"][0];
    v1["est_formation"] = true;
  }
  std::string session = jeton("gest", "aaaac2");
  auto muter = [&](const std::string& corps) { return requete(port, "POST", "/api/wifi/mutate", corps, session); };
  struct {
    std::string corps;
    int code;
    std::string erreur;
  } cas[] = {
      {R"({"type":"upsert","table":"comptes","op_uuid":"a","record":{"id":"c9","role":"proprietaire"}})", 400,
       "Table inconnue : comptes."},
      {R"({"type":"upsert","table":"invitations","op_uuid":"b","record":{"id":"i"}})", 400,
       "Table inconnue : invitations."},
      {R"({"type":"upsert","table":"parametres","op_uuid":"c","record":{"id":"p"}})", 400,
       "Table inconnue : parametres."},
      {R"({"type":"delete","table":"journal","op_uuid":"d","id":"j"})", 400, "Table inconnue : journal."},
      {R"({"type":"upsert","table":"meta","op_uuid":"e","record":{"id":"m"}})", 400, "Table inconnue : meta."},
      {R"({"type":"upsert","table":"__proto__","op_uuid":"f","record":{"id":"x"}})", 400,
       "Table inconnue : __proto__."},
      {R"({"type":"upsert","table":"voyages_projets","op_uuid":"g","record":{"id":"v1"},)"
       R"("base_version":18446744073709551615})",
       400, "Version de base invalide."},
      {R"({"type":"upsert","table":"voyages_projets","op_uuid":"h","record":{"id":"v1"},"base_version":9007199254740992})",
       400, "Version de base invalide."},
  };
  for (const auto& c : cas) {
    ReponseBrute r = muter(c.corps);
    EXPECT_EQ(r.code, c.code) << c.corps;
    EXPECT_EQ(r.json(), (Json{{"ok", false}, {"erreur", c.erreur}})) << c.corps;
  }
  Json tirage = Json::parse(tirer_mutations_wifi(*runtime)->get<std::string>());
  // No refused case may have queued a mutation, and the snapshot still lists one table.
  EXPECT_TRUE(tirage["mutations"].empty());
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", "", session).json()["tables"].size(), 1u);

  // The flags stay as stored; the largest exact base is taken.
  ReponseBrute existant =
      muter(R"({"type":"upsert","table":"voyages_projets","op_uuid":"i","record":)"
            R"({"id":"v1","est_exemple":true,"est_formation":false},"base_version":9007199254740991})");
  ASSERT_EQ(existant.code, 200) << existant.corps;
  // The est_exemple sent is forced false, and est_formation keeps the stored true rather than the
  // false that was sent.
  EXPECT_EQ(existant.json()["record"]["est_exemple"], false);
  EXPECT_EQ(existant.json()["record"]["est_formation"], true);
  EXPECT_EQ(existant.json()["record"]["version_enregistrement"], 9007199254740992u);
  ReponseBrute nouveau = muter(R"({"type":"upsert","table":"sante_bagages","op_uuid":"j","record":)"
                               R"({"id":"s1","est_exemple":true,"est_formation":true}})");
  // A new record gets both flags false whatever it sends.
  EXPECT_EQ(nouveau.json()["record"]["est_exemple"], false);
  EXPECT_EQ(nouveau.json()["record"]["est_formation"], false);
}

TEST_F(Durcissement, PagesEtFichiersEnCache) {
  // HTML routes must carry the meta tag that the index.html from options_de_test does not contain,
  // along with no-store and anti-framing headers. Only the hashed asset name is cached long.
  // gros.js, the API and a missing asset are no-store.
  struct {
    std::string cible;
    std::string contenu;  // expected in the body
    bool anti_cadre;
    std::string cache;
  } cas[] = {
      {"/index.html", R"(<meta name="zephal-wifi-host" content="1" />)", true, "no-store"},
      {"/rejoindre-equipe?invite=1", R"(<meta name="zephal-wifi-host" content="1" />)", true, "no-store"},
      {"/assets/app-Ab_d-9Zx.js", "console.log(1)", false, "public, max-age=31536000, immutable"},
      {"/assets/gros.js", "jjj", false, "no-store"},
      {"/api/wifi/info", "mode_principal", false, "no-store"},
      {"/assets/absent-12345678.js", "Not Found", false, "no-store"},
  };
  for (const auto& c : cas) {
    ReponseBrute r = requete(port, "GET", c.cible);
    EXPECT_NE(r.corps.find(c.contenu), std::string::npos) << c.cible;
    // Matching with CRLF on both sides checks the whole header line, so a longer value does not
    // pass.
    EXPECT_NE(r.entete.find("\r\nCache-Control: " + c.cache + "\r\n"), std::string::npos) << c.cible;
    bool anti_cadre =
        r.entete.find("\r\nX-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'\r\n") !=
        std::string::npos;
    EXPECT_EQ(anti_cadre, c.anti_cadre) << c.cible;
  }
  // "/" serves the same body as "/index.html".
  EXPECT_EQ(requete(port, "GET", "/index.html").corps, requete(port, "GET", "/").corps);
}

}  // namespace
}  // namespace zephal::lan
