#pragma once

#include <string>
#include <string_view>

namespace zephal::lan {

// Full Unicode lower-casing of a UTF-8 text (language-neutral rules, so "É" gives
// "é" and "İ" gives "i̇"). Identifiers are matched through it.
std::string minuscules_unicode(std::string_view texte);

// Whether a client's identifier designates a stored one: the client's value is
// trimmed, both are lower-cased.
bool identifiants_egaux(std::string_view stocke, std::string_view saisi);

}  // namespace zephal::lan
