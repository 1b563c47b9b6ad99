#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "http/reponse_http.h"
#include "http/requete_http.h"
#include "shell/evenements_page.h"
#include "shell/pont.h"
#include "shell/shell.h"

// The browser shell's HTTP answers, without sockets: the application's pages and
// the command bridge, served on 127.0.0.1 to the one browser window that the host
// opened. Every request proves where it comes from:
//  - Host is exactly 127.0.0.1:{port}, else 421 (a page of another name, DNS
//    rebinding);
//  - a per-launch secret, accepted once, is exchanged for an HttpOnly,
//    SameSite=Strict cookie of another random value: posted by the launch page
//    (page_lancement.h), or in the launch address of tests (--interface=aucune);
//  - every other request carries that cookie, else 403;
//  - a bridge call is a POST of JSON whose Origin is this very origin, else 403.
// A refused request runs no command.
namespace zephal::shell {

inline constexpr std::string_view kCheminOuverture = "/__zephal/ouverture";
inline constexpr std::string_view kCheminInvoke = "/__zephal/invoke";
// GET ?apres=N: held until the host's next event (evenements_page.h).
inline constexpr std::string_view kCheminEvenements = "/__zephal/evenements";
// A call carries a whole file to save (a backup with its pictures, in Base64):
// far more than the LAN's 4 MiB, still bounded.
inline constexpr std::size_t kTailleMaxAppel = 48 * 1024 * 1024;
// A call is parsed with the LAN's depth limit and at most this many JSON values:
// a file travels as one Base64 text, a batch of records as a few values each;
// 48 MiB of "[1,1,..." must not become a tree of hundreds of MiB.
inline constexpr std::size_t kValeursMaxAppel = 200'000;
// The launch page's form: "secret=" and 64 hexadecimal characters.
inline constexpr std::size_t kTailleMaxOuverture = 1024;
inline constexpr std::string_view kHoteRefuse = "Hôte non reconnu.";
inline constexpr std::string_view kAccesRefuse = "Accès refusé : requête étrangère à l'application.";

// Runs one call on the command thread and returns its result.
using ExecutionAppel = std::function<CommandResult(const AppelCommande&)>;

// Injected first in the entry page: defines window.__ZEPHAL_HOST__.invoke over
// POST requests, with the same contract as the native window's bridge.
std::string_view script_pont_navigateur();

// The entry page with the bridge script first in its <head>.
std::string avec_script_pont(std::string page);

class PontNavigateur {
 public:
  // `secret` and `valeur_cookie` are distinct random texts (64 hexadecimal
  // characters each), made for this launch only.
  PontNavigateur(std::uint16_t port, std::string secret, std::string valeur_cookie, LectureAsset lecture,
                 std::string page_entree, ExecutionAppel execution);

  // http://127.0.0.1:{port}/__zephal/ouverture?secret=…, valid once (tests).
  std::string adresse_lancement() const;
  // Where the launch page posts the secret.
  std::string adresse_ouverture() const;
  // Called once, on a connection thread, when the secret has been exchanged.
  void quand_secret_utilise(std::function<void()> rappel) { secret_utilise_rappel_ = std::move(rappel); }
  std::string origine() const;
  std::string nom_cookie() const;

  // From any thread: the page's held request answers with it.
  void signaler(std::string_view evenement) { evenements_.signaler(evenement); }
  // The host ends: held requests answer now.
  void fermer_evenements() { evenements_.fermer(); }
  // Tests shorten it.
  void definir_delai_evenements(std::chrono::milliseconds delai) { delai_evenements_ = delai; }

  // Called on the connection threads, possibly at the same time.
  http::ReponseHttp repondre(const http::RequeteHttp& requete);
  // Body bytes kept: a call from the application's page only (its Host and
  // cookie); every other request is answered without its body being held.
  std::size_t budget_corps(const http::RequeteHttp& requete) const;

 private:
  http::ReponseHttp ouvrir(const http::RequeteHttp& requete);
  http::ReponseHttp invoquer(const http::RequeteHttp& requete);
  http::ReponseHttp servir(const http::RequeteHttp& requete) const;
  http::ReponseHttp evenements(const http::RequeteHttp& requete);
  bool cookie_valide(std::string_view entete_cookie) const;
  bool hote_valide(const http::RequeteHttp& requete) const;

  std::uint16_t port_;
  std::string secret_;
  std::string valeur_cookie_;
  LectureAsset lecture_;
  std::string page_entree_;
  ExecutionAppel execution_;
  std::atomic<bool> secret_utilise_{false};
  std::function<void()> secret_utilise_rappel_;
  EvenementsPage evenements_;
  std::chrono::milliseconds delai_evenements_ = kDelaiEvenements;
};

}  // namespace zephal::shell
