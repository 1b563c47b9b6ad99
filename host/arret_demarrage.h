#pragma once

#include <ostream>
#include <string>
#include <string_view>

// How the application stops when it cannot start: the same French text on
// standard error and, for a user who started it without a console (the Start
// menu, a desktop icon), in a message box that says what to do.
namespace zephal {

enum class Temoin {
  Console,   // someone reads standard error (a terminal, a redirection, a test)
  Personne,  // nobody does: the message box is the only way to tell
};

inline constexpr std::string_view kTitreErreurDemarrage = "ZEPHAL Trelmo Pro ne peut pas démarrer";

// Said when the running instance took no activation.
inline constexpr std::string_view kInstanceMuette =
    "ZEPHAL Trelmo Pro est déjà ouvert mais ne répond pas : fermez l'autre fenêtre (ou arrêtez "
    "zephal-trelmo-pro dans le gestionnaire des tâches), puis relancez ZEPHAL Trelmo Pro.";

// Writes "Erreur au démarrage de l'application ZEPHAL : {detail}" to `erreurs`,
// shows it in the message box when nobody reads them, and returns the exit code 1.
int arreter_au_demarrage(std::string_view detail, Temoin temoin, std::ostream& erreurs);

}  // namespace zephal
