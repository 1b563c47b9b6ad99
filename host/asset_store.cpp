#include "asset_store.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <mutex>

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

// Each file is decompressed on its first request and kept: the LAN server sends the
// script bundle to every phone, and decompressing it each time bounded its rate.
struct Decompresse {
  std::once_flag fait;
  std::optional<std::string> contenu;
};

const std::optional<std::string>& contenu_de(const embarque::Entree& entree) {
  static const std::unique_ptr<Decompresse[]> caches(new Decompresse[embarque::kNombreEntrees]);
  Decompresse& cache = caches[static_cast<std::size_t>(&entree - embarque::kEntrees)];
  std::call_once(cache.fait, [&] { cache.contenu = decompresser(entree); });
  return cache.contenu;
}

}  // namespace

std::optional<Asset> chercher_asset(std::string_view chemin) {
  const std::string cle = cle_pour(chemin);
  const embarque::Entree* entree = trouver(cle);
  if (entree == nullptr) return std::nullopt;
  const auto& contenu = contenu_de(*entree);
  if (!contenu) return std::nullopt;
  return Asset{*contenu, type_mime_pour(cle)};
}

}  // namespace zephal
