#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lan/reponse_http.h"
#include "lan/requete_http.h"
#include "shell/pont.h"
#include "shell/shell.h"

// The browser shell's HTTP answers, without sockets: the application's pages and
// the command bridge, served on 127.0.0.1 to the one browser window that the host
// opened. Every request proves where it comes from:
//  - Host is exactly 127.0.0.1:{port}, else 421 (a page of another name, DNS
//    rebinding);
//  - the launch address carries a per-launch secret, accepted once, which is
//    exchanged for an HttpOnly, SameSite=Strict cookie of another random value;
//  - every other request carries that cookie, else 403;
//  - a bridge call is a POST of JSON whose Origin is this very origin, else 403.
// A refused request runs no command.
namespace zephal::shell {

inline constexpr std::string_view kCheminOuverture = "/__zephal/ouverture";
inline constexpr std::string_view kCheminInvoke = "/__zephal/invoke";
// A call carries a whole file to save (a backup with its pictures, in Base64):
// far more than the LAN's 4 MiB, still bounded.
inline constexpr std::size_t kTailleMaxAppel = 48 * 1024 * 1024;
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

  // http://127.0.0.1:{port}/__zephal/ouverture?secret=…, valid once.
  std::string adresse_lancement() const;
  std::string origine() const;
  std::string nom_cookie() const;

  // Called on the connection threads, possibly at the same time.
  lan::ReponseHttp repondre(const lan::RequeteHttp& requete);
  // Body bytes kept: a call from the application's page only (its Host and
  // cookie); every other request is answered without its body being held.
  std::size_t budget_corps(const lan::RequeteHttp& requete) const;

 private:
  lan::ReponseHttp ouvrir(const lan::RequeteHttp& requete);
  lan::ReponseHttp invoquer(const lan::RequeteHttp& requete);
  lan::ReponseHttp servir(const lan::RequeteHttp& requete) const;
  bool cookie_valide(std::string_view entete_cookie) const;
  bool hote_valide(const lan::RequeteHttp& requete) const;

  std::uint16_t port_;
  std::string secret_;
  std::string valeur_cookie_;
  LectureAsset lecture_;
  std::string page_entree_;
  ExecutionAppel execution_;
  std::atomic<bool> secret_utilise_{false};
};

}  // namespace zephal::shell
