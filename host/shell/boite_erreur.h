#pragma once

#include <functional>
#include <string_view>

// Shows a start-up failure to a user who started the program without a console:
// a native message box (Windows MessageBoxW, Linux a GTK dialog when a display
// exists), one file per platform (boite_erreur_gtk.cpp, boite_erreur_windows.cpp).
namespace zephal::shell {

void afficher_erreur(std::string_view titre, std::string_view texte);

// Tests replace the box; an empty function restores the system's.
using AfficheurErreur = std::function<void(std::string_view titre, std::string_view texte)>;
void remplacer_afficheur_erreur(AfficheurErreur afficheur);

// The platform's own box, called by afficher_erreur.
void afficher_erreur_systeme(std::string_view titre, std::string_view texte);

}  // namespace zephal::shell
