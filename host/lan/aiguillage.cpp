/*
 * Entry points handed to the HTTP server. repondre builds the answer on the connection's thread,
 * and budget_corps decides on the accept thread how many body bytes to keep. Both apply the same
 * Host check first.
 */
#include "lan/aiguillage.h"

#include "lan/fichiers_front.h"
#include "lan/politique_origine.h"

namespace zephal::lan {

ReponseHttp repondre(const RequeteHttp& requete, const ContexteServeur& contexte) {
  if (!hote_reconnu(requete.hote, contexte.noms_autorises)) return reponse_erreur(421, kMessageHoteInconnu);
  if (requete.methode == "OPTIONS") return reponse_texte(204, "");
  if (auto reponse = repondre_api(requete, contexte.api)) return std::move(*reponse);
  // A HEAD request gets the same answer as GET, body included.
  if (requete.methode == "GET" || requete.methode == "HEAD")
    return repondre_fichier_front(requete.chemin, contexte.lecture);
  return reponse_texte(405, "Method Not Allowed");
}

std::optional<std::size_t> budget_corps(const RequeteHttp& requete, const ContexteServeur& contexte) {
  // A request that will get 421 keeps no body byte; the rest of its body is read and dropped.
  if (!hote_reconnu(requete.hote, contexte.noms_autorises)) return 0;
  return budget_corps_api(requete, contexte.api);
}

}  // namespace zephal::lan
