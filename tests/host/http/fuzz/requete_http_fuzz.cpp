// libFuzzer target of the request parser (built by scripts/fuzz with clang).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "http/requete_http.h"
#include "http/texte.h"

using namespace zephal::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
  auto requete = analyser_requete(octets);
  if (!requete) return 0;
  // What the rest of the server relies on.
  if (requete->longueur_contenu > kTailleMaxCorps) __builtin_trap();
  if (requete->corps.size() > requete->longueur_contenu) __builtin_trap();
  if (requete->methode.empty()) __builtin_trap();
  if (utf8_valide(requete->chemin) != requete->chemin) __builtin_trap();
  // The server parses the header block alone, then cuts the body: same result.
  auto longueur = longueur_entete(octets);
  if (!longueur || *longueur > kTailleMaxEntete) __builtin_trap();
  auto entete = analyser_entete(octets.substr(0, *longueur));
  if (!entete || entete->chemin != requete->chemin || entete->jeton != requete->jeton) __builtin_trap();
  return 0;
}
