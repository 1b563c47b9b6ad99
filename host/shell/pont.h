#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "command_result.h"

// The page side of the command bridge, platform-neutral: the injected script and
// the reading and writing of the messages it exchanges with the host.
namespace zephal::shell {

// The name under which the page posts its calls to the host.
inline constexpr std::string_view kNomPont = "zephal";

// How a page's calls reach the host; the rest of the bridge script is the same
// for every window.
enum class TransportPont {
  MessagesWebKit,    // WebKitGTK: a message handler that answers each message
  MessagesWebView2,  // WebView2: chrome.webview messages, answered by id
  Fetch,             // the browser shell: a POST to the loopback server
};

// Injected at document start: defines window.__ZEPHAL_HOST__.invoke(commande,
// arguments), a promise of the command's value, rejected with an Error whose
// message is the host's French text. Each call carries an id unique to this
// page load ({"id", "commande", "arguments"}), so that an answer meant for a
// page that was since reloaded never resolves a call of the new one.
std::string script_pont(TransportPont transport);

// The window event by which the host's events reach the page (its detail is the
// event's name): a wake-up only, so a page script that sends one itself gains
// nothing but an early pull.
inline constexpr std::string_view kEvenementPage = "zephal-hote";
// A collaborator's change waits on the LAN host: the owner's window pulls now.
inline constexpr std::string_view kEvenementMutationsWifi = "mutations_wifi";

// WebView2: the web message {"evenement": nom}, told apart from answers (which carry an id).
std::string message_evenement(std::string_view nom);
// WebKitGTK: the script that raises the event in the page.
std::string script_evenement(std::string_view nom);

struct AppelCommande {
  std::string commande;
  Json arguments;  // object, or null when the page sent none
};

// Reads the message {"commande": text, "arguments": value} the script posts.
std::expected<AppelCommande, std::string> lire_appel(std::string_view message_json);
// The same message already parsed (the browser shell parses it within limits).
std::expected<AppelCommande, std::string> appel_depuis_json(Json message);

// Compact JSON text of a result; invalid UTF-8 (a strange file path) is replaced
// rather than failing.
std::string texte_json(const Json& valeur);

}  // namespace zephal::shell
