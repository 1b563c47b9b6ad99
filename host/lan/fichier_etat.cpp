/*
 * Keeps the sessions, known devices, applied operation identifiers and revision of WifiState in a
 * JSON file under the data folder. chemin_fichier_etat builds the path. charger_fichier_etat drops
 * expired or revoked entries on the way in and can only raise the revision. ecrire_fichier_etat
 * writes the whole document through the platform's atomic replacement. persister_etat chains the
 * path and the write.
 */
#include "lan/fichier_etat.h"

#include <fstream>
#include <sstream>

#include "http/json_outils.h"
#include "nettoyage_nom.h"
#include "platform/platform.h"

namespace zephal::lan {

using namespace zephal::http;

std::optional<std::filesystem::path> chemin_fichier_etat(const DossierDonnees& dossier,
                                                         const std::string& identifiant_paquet) {
  // An empty folder function, or one that returns nothing, gives no path, so no file is read or
  // written.
  if (!dossier) return std::nullopt;
  auto base = dossier();
  if (!base) return std::nullopt;
  return *base / "ZEPHAL" / platform::nom_utilisable(nettoyer_nom(identifiant_paquet, kIdentifiantPaquetParDefaut)) /
         "wifi_state.json";
}

void charger_fichier_etat(WifiState& etat, const std::filesystem::path& chemin, std::uint64_t maintenant_ms) {
  std::ifstream fichier(chemin, std::ios::binary);
  if (!fichier) return;
  std::stringstream contenu;
  contenu << fichier.rdbuf();
  auto document = analyser_json(contenu.str());
  if (!document || !document->is_object()) return;

  Json sessions = Json::array();
  if (const Json* lues = champ(*document, "sessions"); lues != nullptr && lues->is_array()) {
    for (const Json& session : *lues) {
      auto expire = entier_positif_champ(session, "expire_le_ms");
      if (!est_vrai(session, "revoquee") && expire && *expire > maintenant_ms) sessions.push_back(session);
    }
  }
  // Once the document is a valid object, sessions and devices are replaced even when their array
  // is absent, which leaves them empty.
  etat.sessions = std::move(sessions);
  Json appareils = Json::array();
  if (const Json* lus = champ(*document, "appareils"); lus != nullptr && lus->is_array()) {
    for (const Json& appareil : *lus) {
      auto expire = entier_positif_champ(appareil, "expire_le_ms");
      if (appareil.is_object() && expire && *expire > maintenant_ms) appareils.push_back(appareil);
    }
  }
  etat.appareils = std::move(appareils);

  etat.applied_op_uuids.clear();
  if (const Json* operations = champ(*document, "applied_op_uuids"); operations != nullptr && operations->is_array()) {
    for (const Json& op : *operations) {
      if (op.is_string()) etat.applied_op_uuids.push_back(op.get<std::string>());
    }
  }
  // A revision lower than or equal to the one in memory is ignored, so a reload never lowers the
  // revision.
  if (auto revision = entier_positif_champ(*document, "revision"); revision && *revision > etat.revision) {
    etat.revision = *revision;
  }
}

void ecrire_fichier_etat(const WifiState& etat, const std::filesystem::path& chemin) {
  Json document = Json::object();
  document["sessions"] = etat.sessions;
  document["applied_op_uuids"] = etat.applied_op_uuids;
  document["appareils"] = etat.appareils;
  document["revision"] = etat.revision;
  std::string octets = serialiser_json(document);

  std::error_code ignoree;
  // Both a directory failure and a write failure are discarded; the in-memory state is unchanged
  // either way.
  std::filesystem::create_directories(chemin.parent_path(), ignoree);
  (void)platform::remplacer_fichier_atomiquement(chemin, octets);
}

void persister_etat(const DossierDonnees& dossier, const WifiState& etat) {
  if (auto chemin = chemin_fichier_etat(dossier, etat.identifiant_paquet)) ecrire_fichier_etat(etat, *chemin);
}

}  // namespace zephal::lan
