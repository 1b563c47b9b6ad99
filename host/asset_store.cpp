#include "asset_store.h"

#include <brotli/decode.h>

#include <algorithm>

#include "assets_embarques.h"

namespace zephal {
namespace {

std::string cle_pour(std::string_view chemin) {
  if (auto question = chemin.find('?'); question != std::string_view::npos) chemin = chemin.substr(0, question);
  while (chemin.starts_with('/')) chemin.remove_prefix(1);
  std::string cle(1, '/');
  cle.append(chemin);
  return cle;
}

const embarque::Entree* trouver(std::string_view cle) {
  const embarque::Entree* debut = embarque::kEntrees;
  const embarque::Entree* fin = debut + embarque::kNombreEntrees;
  auto it = std::lower_bound(debut, fin, cle, [](const embarque::Entree& e, std::string_view c) { return e.cle < c; });
  return (it != fin && it->cle == cle) ? it : nullptr;
}

std::optional<std::string> decompresser(const embarque::Entree& entree) {
  std::string contenu(entree.taille, '\0');
  std::size_t taille = contenu.size();
  auto resultat = BrotliDecoderDecompress(entree.compresse.size(),
                                          reinterpret_cast<const std::uint8_t*>(entree.compresse.data()), &taille,
                                          reinterpret_cast<std::uint8_t*>(contenu.data()));
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != entree.taille) return std::nullopt;
  return contenu;
}

}  // namespace

std::optional<Asset> chercher_asset(std::string_view chemin) {
  const std::string cle = cle_pour(chemin);
  const embarque::Entree* entree = trouver(cle);
  if (entree == nullptr) return std::nullopt;
  auto contenu = decompresser(*entree);
  if (!contenu) return std::nullopt;
  return Asset{std::move(*contenu), type_mime_pour(cle)};
}

}  // namespace zephal
