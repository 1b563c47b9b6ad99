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

// The names of every command of the table, in table order.
std::span<const std::string_view> noms_commandes();

}  // namespace zephal
