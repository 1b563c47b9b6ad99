#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zephal::test {

// The bytes of a file, empty when it cannot be read.
inline std::string lire_fichier(const std::filesystem::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream contenu;
  contenu << flux.rdbuf();
  return contenu.str();
}

}  // namespace zephal::test
