#pragma once

// UTF-8 (the host's text everywhere) to and from UTF-16 (the Windows API), for the
// Windows files only. Invalid sequences become U+FFFD, as the system converts them.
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
  int taille = WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0, nullptr,
                                   nullptr);
  std::string resultat(static_cast<std::size_t>(taille), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), resultat.data(), taille, nullptr,
                      nullptr);
  return resultat;
}

}  // namespace zephal::platform
