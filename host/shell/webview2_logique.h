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

// Whether the page may go there; anything else would replace the application,
// and its bridge with it, by a foreign page.
bool navigation_permise(std::string_view adresse);

// Injected at document creation: defines window.__ZEPHAL_HOST__.invoke(commande,
// arguments) over chrome.webview.postMessage, answered by a message carrying the
// same id. Same contract as the other shells' bridges.
std::string_view script_pont();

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

// A start-up step of WebView2 that failed, with the system's code.
enum class Etape { Chargeur, Environnement, Controleur, Fenetre };

// The French line that explains the failure; the browser shell takes over.
std::string decrire_echec(Etape etape, std::int32_t code);

}  // namespace zephal::shell::webview2
