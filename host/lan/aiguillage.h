#pragma once

#include "lan/routes_api.h"
#include "lan/wifi_commands.h"

namespace zephal::lan {

// Everything a connection needs to answer its request.
struct ContexteServeur {
  ContexteApi api;
  LectureAsset lecture;
};

// Dispatch: OPTIONS, then the API routes (exact method and path), then the front
// end for any other GET or HEAD, else 405.
ReponseHttp repondre(const RequeteHttp& requete, const ContexteServeur& contexte);

}  // namespace zephal::lan
