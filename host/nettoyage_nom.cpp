#include "nettoyage_nom.h"

namespace zephal {
namespace {

bool caractere_garde(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || c == '.';
}

// Length of the UTF-8 sequence a lead byte announces; 1 for a stray byte, so that
// malformed text still yields one "_" per byte.
std::size_t longueur_sequence(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

bool octet_de_suite(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string_view retirer_aux_bouts(std::string_view texte, char c) {
  while (!texte.empty() && texte.front() == c) texte.remove_prefix(1);
  while (!texte.empty() && texte.back() == c) texte.remove_suffix(1);
  return texte;
}

}  // namespace

std::string nettoyer_nom(std::string_view texte, std::string_view repli) {
  std::string remplace;
  remplace.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    auto c = static_cast<unsigned char>(texte[i]);
    if (c < 0x80) {
      remplace.push_back(caractere_garde(c) ? static_cast<char>(c) : '_');
      ++i;
      continue;
    }
    std::size_t longueur = longueur_sequence(c);
    std::size_t fin = i + 1;
    while (fin < texte.size() && fin < i + longueur && octet_de_suite(static_cast<unsigned char>(texte[fin]))) ++fin;
    remplace.push_back('_');
    i = fin;
  }
  // After the replacement the only white space left is the ASCII space.
  std::string_view resultat = retirer_aux_bouts(retirer_aux_bouts(remplace, ' '), '.');
  if (resultat.empty() || resultat == "..") return std::string(repli);
  return std::string(resultat);
}

}  // namespace zephal
