#pragma once

#include <span>
#include <string_view>

#include "command_result.h"

namespace zephal {

namespace lan {
class WifiRuntime;
}

// The host's command table: runs the named command with its JSON arguments (an
// object; null counts as no argument). Every argument is checked for presence
// and type before the command runs. Never throws: every failure, including an
// unexpected exception, comes back as a French text.
CommandResult executer_commande(lan::WifiRuntime& runtime, std::string_view commande, const Json& arguments) noexcept;

// The kinds of values a command takes or answers.
enum class GenreValeur { Texte, Booleen, Port, Entier, Objet, Rien };
enum class Presence { Requise, Facultatif };

// One declared argument of a command; the table checks it before the command runs.
struct Parametre {
  std::string_view nom;
  GenreValeur genre;
  Presence presence = Presence::Requise;
};

// The names of every command of the table, in table order.
std::span<const std::string_view> noms_commandes();

// The table's contract, which the front end's typed command map must match:
// {"commande": {"arguments": {"nom": kind}, "resultat": kind}}, a kind being "texte", "booleen",
// "port", "entier", "objet" or "rien", followed by "?" when the argument may be missing or the
// result null.
Json contrat_commandes();

}  // namespace zephal
