#pragma once

#include <string_view>

#include "command_result.h"

namespace zephal {

// The only links the front end may open outside the window: WhatsApp's
// click-to-chat service over https, matched byte for byte.
inline constexpr std::string_view kPrefixeLienAutorise = "https://wa.me/";
inline constexpr std::string_view kRefusLienExterne = "Seule l'ouverture volontaire de WhatsApp est autorisée.";

// The host command `ouvrir_url_externe`: opens an allowed link with the default
// browser, without waiting; succeeds with null.
CommandResult ouvrir_url_externe(std::string_view url);

}  // namespace zephal
