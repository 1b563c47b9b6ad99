#include "asset_store.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "assets_embarques.h"
#include "decompression.h"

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

// Each file is decompressed on its first request and kept: the LAN server sends the
// script bundle to every phone, and decompressing it each time bounded its rate.
struct Decompresse {
  std::once_flag fait;
  std::shared_ptr<const std::string> contenu;  // empty when the entry does not decompress
};

const std::shared_ptr<const std::string>& contenu_de(const embarque::Entree& entree) {
  static const std::unique_ptr<Decompresse[]> caches(new Decompresse[embarque::kNombreEntrees]);
  Decompresse& cache = caches[static_cast<std::size_t>(&entree - embarque::kEntrees)];
  std::call_once(cache.fait, [&] {
    if (auto octets = decompresser(entree.compresse, entree.taille)) {
      cache.contenu = std::make_shared<const std::string>(std::move(*octets));
    }
  });
  return cache.contenu;
}

}  // namespace

std::optional<Asset> chercher_asset(std::string_view chemin) {
  const std::string cle = cle_pour(chemin);
  const embarque::Entree* entree = trouver(cle);
  if (entree == nullptr) return std::nullopt;
  const auto& contenu = contenu_de(*entree);
  if (!contenu) return std::nullopt;
  return Asset{contenu, type_mime_pour(cle)};
}

}  // namespace zephal
