#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zephal::test {

// Records what would be opened instead of starting a program, for one test.
class OuvreurEnregistre {
 public:
  explicit OuvreurEnregistre(std::string echec = {}) {
    platform::remplacer_ouvreur([this, echec](const std::string& cible) -> std::expected<void, std::string> {
      ouvertures.push_back(cible);
      if (!echec.empty()) return std::unexpected(echec);
      return {};
    });
  }
  ~OuvreurEnregistre() { platform::remplacer_ouvreur({}); }
  OuvreurEnregistre(const OuvreurEnregistre&) = delete;
  OuvreurEnregistre& operator=(const OuvreurEnregistre&) = delete;

  std::vector<std::string> ouvertures;
};

}  // namespace zephal::test
