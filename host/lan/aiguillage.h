#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lan/routes_api.h"
#include "asset_store.h"

namespace zephal::lan {

// Everything a connection needs to answer its request.
struct ContexteServeur {
  ContexteApi api;
  LectureAsset lecture;
  std::vector<std::string> noms_autorises;  // names accepted in Host besides addresses (tests)
};

// Dispatch: a Host that is not an address is refused (421), then OPTIONS, then
// the API routes (exact method and path), then the front end for any other GET
// or HEAD, else 405.
ReponseHttp repondre(const RequeteHttp& requete, const ContexteServeur& contexte);

// Body bytes to keep for a request once its header block is known (see
// budget_corps_api); nothing when it must be asked again later.
std::optional<std::size_t> budget_corps(const RequeteHttp& requete, const ContexteServeur& contexte);

}  // namespace zephal::lan
