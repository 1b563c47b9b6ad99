#pragma once

#include <string>
#include <string_view>

namespace zephal {

// Makes a text safe as one file or folder name: every character other than an
// ASCII letter, digit, space, "_", "-" or "." becomes one "_" (whatever its size
// in UTF-8); spaces, then dots, are removed at both ends; an empty result or ".."
// gives the fallback. The result never contains a path separator.
std::string nettoyer_nom(std::string_view texte, std::string_view repli);

}  // namespace zephal
