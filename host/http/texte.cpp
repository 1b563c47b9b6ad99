/*
 * Text and byte helpers for request parsing and the LAN routes. Every function works on its
 * arguments alone and keeps no state, so calls can come from any thread in any order.
 * decoder_pourcent is the only one that chains into another: its decoded bytes go through
 * utf8_valide, so invalid UTF-8 never leaves it.
 */
#include "http/texte.h"

#include <chrono>
#include <cstdio>

namespace zephal::http {
namespace {

bool est_blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int valeur_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kRemplacement = "\xEF\xBF\xBD";

// Length of the sequence that a lead byte announces and the allowed range of its
// second byte (which excludes overlong forms, surrogates and values past U+10FFFF).
struct Annonce {
  int longueur;
  unsigned char second_min;
  unsigned char second_max;
};

// Lead bytes 80–C1 and F5–FF announce nothing: 80–BF are continuation bytes, C0 and C1 could only
// start overlong forms, and F5 and up lie past U+10FFFF. The narrowed second-byte ranges do the
// rest; for example, E0 needs A0–BF because E0 80 would be overlong.
Annonce annonce(unsigned char tete) {
  if (tete >= 0xC2 && tete <= 0xDF) return {2, 0x80, 0xBF};
  if (tete == 0xE0) return {3, 0xA0, 0xBF};
  if (tete == 0xED) return {3, 0x80, 0x9F};
  if (tete >= 0xE1 && tete <= 0xEF) return {3, 0x80, 0xBF};
  if (tete == 0xF0) return {4, 0x90, 0xBF};
  if (tete >= 0xF1 && tete <= 0xF3) return {4, 0x80, 0xBF};
  if (tete == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string_view rogner(std::string_view texte) {
  while (!texte.empty() && est_blanc(texte.front())) texte.remove_prefix(1);
  while (!texte.empty() && est_blanc(texte.back())) texte.remove_suffix(1);
  return texte;
}

std::string minuscules_ascii(std::string_view texte) {
  std::string resultat(texte);
  for (char& c : resultat) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return resultat;
}

std::string utf8_valide(std::string_view octets) {
  std::string resultat;
  resultat.reserve(octets.size());
  std::size_t i = 0;
  while (i < octets.size()) {
    auto tete = static_cast<unsigned char>(octets[i]);
    if (tete < 0x80) {
      resultat.push_back(static_cast<char>(tete));
      ++i;
      continue;
    }
    Annonce a = annonce(tete);
    if (a.longueur == 0) {
      resultat.append(kRemplacement);
      ++i;
      continue;
    }
    // The longest valid prefix of a broken sequence is replaced as one character.
    int lus = 1;
    // The loop also stops at the end of input: a trailing E2 82 gives lus = 2 of 3, so one U+FFFD
    // is written and i moves past both bytes.
    while (lus < a.longueur && i + lus < octets.size()) {
      auto c = static_cast<unsigned char>(octets[i + lus]);
      unsigned char min = lus == 1 ? a.second_min : 0x80;
      unsigned char max = lus == 1 ? a.second_max : 0xBF;
      // A failing byte is not consumed and is read again as a possible lead, so E0 80 yields two
      // U+FFFD, one for E0 and one for the lone 80.
      if (c < min || c > max) break;
      ++lus;
    }
    if (lus == a.longueur) {
      resultat.append(octets.substr(i, lus));
    } else {
      resultat.append(kRemplacement);
    }
    i += lus;
  }
  return resultat;
}

std::string decoder_pourcent(std::string_view texte) {
  std::string octets;
  octets.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    char c = texte[i];
    // Two bytes are needed after '%', so a trailing "%4" or "%zz" stays as it is. Decoded bytes
    // skip the '+' rule: "a%2Bb+c" becomes "a+b c".
    if (c == '%' && i + 2 < texte.size()) {
      int fort = valeur_hex(texte[i + 1]);
      int faible = valeur_hex(texte[i + 2]);
      if (fort >= 0 && faible >= 0) {
        octets.push_back(static_cast<char>(fort * 16 + faible));
        i += 2;
        continue;
      }
    }
    octets.push_back(c == '+' ? ' ' : c);
  }
  return utf8_valide(octets);
}

bool egal_temps_constant(std::string_view a, std::string_view b) {
  // Only a length mismatch returns early, and that reveals the length alone.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  // Keeps the compiler from turning the loop into an early-exit comparison.
  volatile unsigned char resultat = difference;
  return resultat == 0;
}

std::string hex_minuscule(std::span<const std::uint8_t> octets) {
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string resultat;
  resultat.reserve(octets.size() * 2);
  for (std::uint8_t o : octets) {
    resultat.push_back(kChiffres[o >> 4]);
    resultat.push_back(kChiffres[o & 0x0F]);
  }
  return resultat;
}

std::string iso_utc(std::uint64_t millisecondes) {
  using namespace std::chrono;
  sys_time<milliseconds> instant{milliseconds{millisecondes}};
  // floor gives the day's midnight, and the rest, below one day, goes to hh_mm_ss, whose
  // subseconds are milliseconds here: 0 gives 1970-01-01T00:00:00.000Z.
  auto jour = floor<days>(instant);
  year_month_day date{jour};
  hh_mm_ss heure{instant - jour};
  char tampon[40];
  std::snprintf(tampon, sizeof tampon, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(heure.hours().count()), static_cast<int>(heure.minutes().count()),
                static_cast<int>(heure.seconds().count()), static_cast<int>(heure.subseconds().count()));
  return tampon;
}

std::string tronquer_caracteres(std::string_view texte, std::size_t nombre) {
  std::size_t caracteres = 0;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // A character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(texte[i]) & 0xC0) != 0x80) {
      // The text is cut just before the lead byte of character nombre + 1, never inside a
      // character: "héllo" with 2 stops at index 3, giving "hé". With 0 the result is an empty
      // string.
      if (caracteres == nombre) return std::string(texte.substr(0, i));
      ++caracteres;
    }
  }
  return std::string(texte);
}

// The returned views point into entete and live only as long as it does. Matches are kept in
// order, duplicates included: "a=1; b=2; a=3" with nom "a" gives {"1", "3"}. Parts without '=' are
// skipped.
std::vector<std::string_view> valeurs_cookie(std::string_view entete, std::string_view nom) {
  auto sans_espaces = [](std::string_view texte) {
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
    while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
    return texte;
  };
  std::vector<std::string_view> valeurs;
  while (!entete.empty()) {
    auto fin = entete.find(';');
    std::string_view paire = sans_espaces(entete.substr(0, fin));
    entete = fin == std::string_view::npos ? std::string_view{} : entete.substr(fin + 1);
    auto egal = paire.find('=');
    if (egal == std::string_view::npos || sans_espaces(paire.substr(0, egal)) != nom) continue;
    valeurs.push_back(sans_espaces(paire.substr(egal + 1)));
  }
  return valeurs;
}

}  // namespace zephal::http
