#include "lan/aiguillage.h"

#include "lan/fichiers_front.h"

namespace zephal::lan {

ReponseHttp repondre(const RequeteHttp& requete, const ContexteServeur& contexte) {
  if (requete.methode == "OPTIONS") return reponse_texte(204, "");
  if (auto reponse = repondre_api(requete, contexte.api)) return std::move(*reponse);
  // A HEAD request gets the same answer as GET, body included.
  if (requete.methode == "GET" || requete.methode == "HEAD") return repondre_fichier_front(requete.chemin, contexte.lecture);
  return reponse_texte(405, "Method Not Allowed");
}

}  // namespace zephal::lan
