#pragma once

// UTF-8 (the host's text everywhere) to and from UTF-16 (the Windows API), for the
// Windows files only, and the only place where the two are converted. Invalid
// sequences become U+FFFD, as the system converts them.
#include <windows.h>

#include <string>
#include <string_view>

namespace zephal::platform {

inline std::wstring utf16(std::string_view texte) {
  if (texte.empty()) return {};
  int taille = MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0);
  std::wstring resultat(static_cast<std::size_t>(taille), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), resultat.data(), taille);
  return resultat;
}

inline std::string utf8(std::wstring_view texte) {
  if (texte.empty()) return {};
  int taille =
      WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0, nullptr, nullptr);
  std::string resultat(static_cast<std::size_t>(taille), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), resultat.data(), taille, nullptr,
                      nullptr);
  return resultat;
}

// The system's own text for an error code (FormatMessageW), in UTF-8, without
// its trailing line break and full stop; `repli` when the system has none.
inline std::string texte_systeme(DWORD code, std::string repli) {
  wchar_t* texte = nullptr;
  DWORD taille =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&texte), 0, nullptr);
  if (taille == 0 || texte == nullptr) return repli;
  while (taille > 0 && (texte[taille - 1] == L'\r' || texte[taille - 1] == L'\n' || texte[taille - 1] == L' ' ||
                        texte[taille - 1] == L'.')) {
    --taille;
  }
  std::string resultat = utf8(std::wstring_view(texte, taille));
  LocalFree(texte);
  return resultat.empty() ? repli : resultat;
}

}  // namespace zephal::platform
