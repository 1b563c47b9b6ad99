#include "shell/navigateur.h"

namespace zephal::shell::navigateur {

std::vector<std::string> arguments_application(std::string_view adresse, const std::filesystem::path& profil,
                                               Fenetre fenetre) {
  return {
      "--app=" + std::string(adresse),
      "--user-data-dir=" + profil.string(),
      "--window-size=" + std::to_string(fenetre.largeur) + "," + std::to_string(fenetre.hauteur),
      // A profile of its own: no welcome page, no question about the default
      // browser, no other tab than the application.
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-features=Translate",
  };
}

}  // namespace zephal::shell::navigateur
