#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "command_result.h"
#include "shell/pont.h"

// What the WebView2 window decides, without Windows: the application's origin
// and its paths, which navigations and messages are the application's, the
// bridge's messages, and what a start-up failure means. Compiled and tested on
// every platform; webview_shell_webview2.cpp only calls these.
namespace zephal::shell::webview2 {

// The page's origin. Every request to it is answered from the embedded store
// (WebResourceRequested), so no name is ever resolved; ".invalid" never exists
// on any network, should a request slip through. An https origin is a secure
// context: the page gets Web Crypto.
inline constexpr std::string_view kOrigine = "https://app.zephal.invalid";
// The filter given to WebResourceRequested.
inline constexpr std::string_view kFiltreRequetes = "https://app.zephal.invalid/*";

// The address the window opens: kOrigine + "/" + the entry page.
std::string adresse_page(std::string_view page_entree);

// Whether an address is one of the application's pages: exactly kOrigine, then
// "/", "?", "#" or nothing (never "https://app.zephal.invalid.example.org").
bool adresse_de_l_application(std::string_view adresse);

// The store path of an application address ("/assets/a.js" for
// ".../assets/a.js?v=2#x"), percent-decoded; nothing for another origin.
std::optional<std::string> chemin_asset(std::string_view adresse);

// Whether the page may go there (the shells' common policy, shell.h).
bool navigation_permise(std::string_view adresse);

struct MessagePage {
  std::uint64_t id = 0;
  AppelCommande appel;
};

struct MessageInvalide {
  std::optional<std::uint64_t> id;  // the page can be answered when it is known
  std::string texte;
};

// Reads {"id": n, "commande": text, "arguments": value} posted by the page.
std::expected<MessagePage, MessageInvalide> lire_message(std::string_view json);

// {"id": n, "valeur": v} or {"id": n, "erreur": text}, as JSON text.
std::string reponse_message(std::uint64_t id, const CommandResult& resultat);

// A start-up step of WebView2 that failed, with the system's code. Delai: the
// environment or the view never answered in time (its code: the time waited, ms).
enum class Etape { Chargeur, Environnement, Controleur, Fenetre, Delai };

// How long the hidden window waits for WebView2's start-up callbacks before the
// browser shell takes over. A cold start of the runtime on a slow disk takes a
// few seconds; a callback that never comes must not leave the user with nothing.
inline constexpr unsigned kDelaiDemarrageMs = 30'000;

// How many times in one session the engine is started again after its browser
// process ended; one more end and the browser shell takes over.
inline constexpr int kRelancesMoteurMax = 2;

// The window's limits (tests shorten them).
struct Limites {
  unsigned delai_demarrage_ms = kDelaiDemarrageMs;
  int relances_moteur_max = kRelancesMoteurMax;
};

// What the window does when one of WebView2's processes fails, by
// COREWEBVIEW2_PROCESS_FAILED_KIND (0 browser exited, 1 render exited, 2 render
// unresponsive, 3 a frame's render process exited, then helper processes).
enum class ReactionProcessus {
  Recharger,  // the page's renderer died or hangs: reload it, tell the user
  Relancer,   // the engine itself is gone, every view with it: start it again
  Ignorer,    // a helper or a frame: WebView2 restarts it on its own
};
ReactionProcessus reaction_processus(int genre);

// Shown once the page was reloaded after its renderer failed.
inline constexpr std::string_view kAvisRechargement =
    "La page de l'application s'est arrêtée et a été rechargée. Ce qui était enregistré est intact ; "
    "une saisie en cours peut être à refaire.";

// The French line that explains the failure; the browser shell takes over.
std::string decrire_echec(Etape etape, std::int32_t code);

// Why the window ended after its engine stopped and could not start again.
std::string decrire_arret_moteur(std::string_view raison);

}  // namespace zephal::shell::webview2
