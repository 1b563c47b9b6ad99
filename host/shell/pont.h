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

// Injected at document start: defines window.__ZEPHAL_HOST__.invoke(commande,
// arguments), a promise of the command's value, rejected with an Error whose
// message is the host's French text.
std::string_view script_pont();

struct AppelCommande {
  std::string commande;
  Json arguments;  // object, or null when the page sent none
};

// Reads the message {"commande": text, "arguments": value} the script posts.
std::expected<AppelCommande, std::string> lire_appel(std::string_view message_json);

// Compact JSON text of a result; invalid UTF-8 (a strange file path) is replaced
// rather than failing.
std::string texte_json(const Json& valeur);

}  // namespace zephal::shell
