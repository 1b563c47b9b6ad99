#include <windows.h>

#include "platform/utf16_windows.h"
#include "shell/boite_erreur.h"

namespace zephal::shell {

void afficher_erreur_systeme(std::string_view titre, std::string_view texte) {
  // Topmost and in the foreground: there is no other window of ours to stand on.
  ::MessageBoxW(nullptr, platform::utf16(texte).c_str(), platform::utf16(titre).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace zephal::shell
