// Lower-casing with the system's invariant-locale tables (Windows), so that no
// ICU DLL ships with the application.
//
// LCMapStringEx maps one UTF-16 unit to one: the language-neutral full mappings
// that change the length (only "İ", U+0130, which gives "i̇") and the final sigma
// ("Σ" at the end of a word gives "ς") are applied here, as ICU's root locale
// does on Linux, so that both targets match identifiers alike.
#include <windows.h>

#include <string>

#include "lan/minuscules.h"
#include "platform/utf16_windows.h"

namespace zephal::lan {
namespace {

using platform::utf16;
using platform::utf8;

constexpr wchar_t kIPointe = 0x0130;
constexpr wchar_t kSigma = 0x03A3;
constexpr wchar_t kSigmaFinal = 0x03C2;
constexpr wchar_t kPointSuscritCombinant = 0x0307;

bool est_lettre(wchar_t c) { return IsCharAlphaW(c) != FALSE; }

// Final_Sigma: a cased letter before it (combining marks skipped) and none after.
bool sigma_final(std::wstring_view texte, std::size_t i) {
  std::size_t avant = i;
  bool lettre_avant = false;
  while (avant > 0) {
    wchar_t c = texte[--avant];
    if (c >= 0x0300 && c <= 0x036F) continue;
    lettre_avant = est_lettre(c);
    break;
  }
  if (!lettre_avant) return false;
  std::size_t apres = i + 1;
  while (apres < texte.size() && texte[apres] >= 0x0300 && texte[apres] <= 0x036F) ++apres;
  return apres == texte.size() || !est_lettre(texte[apres]);
}

}  // namespace

std::string minuscules_unicode(std::string_view texte) {
  std::wstring source = utf16(texte);
  if (source.empty()) return {};
  std::wstring minuscules(source.size(), L'\0');
  int taille = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, source.data(), static_cast<int>(source.size()),
                             minuscules.data(), static_cast<int>(minuscules.size()), nullptr, nullptr, 0);
  if (taille <= 0) return std::string(texte);
  minuscules.resize(static_cast<std::size_t>(taille));

  std::wstring resultat;
  resultat.reserve(minuscules.size());
  for (std::size_t i = 0; i < source.size() && i < minuscules.size(); ++i) {
    if (source[i] == kIPointe) {
      resultat.push_back(L'i');
      resultat.push_back(kPointSuscritCombinant);
    } else if (source[i] == kSigma && sigma_final(source, i)) {
      resultat.push_back(kSigmaFinal);
    } else {
      resultat.push_back(minuscules[i]);
    }
  }
  return utf8(resultat);
}

}  // namespace zephal::lan
