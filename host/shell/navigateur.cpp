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

std::string citer_argument_windows(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(argument);
  std::string cite = "\"";
  std::size_t barres = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++barres;
      continue;
    }
    // Backslashes count only before a quote: doubled there, and the quote escaped.
    cite.append(c == '"' ? barres * 2 + 1 : barres, '\\');
    barres = 0;
    cite.push_back(c);
  }
  // Before the closing quote, too.
  cite.append(barres * 2, '\\');
  cite.push_back('"');
  return cite;
}

}  // namespace zephal::shell::navigateur
