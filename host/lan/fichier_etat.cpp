#include "lan/fichier_etat.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "lan/json_outils.h"
#include "nettoyage_nom.h"

namespace zephal::lan {
namespace {

bool ecrire_tout(int fd, std::string_view octets) {
  while (!octets.empty()) {
    ssize_t ecrits = ::write(fd, octets.data(), octets.size());
    if (ecrits < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    octets.remove_prefix(static_cast<std::size_t>(ecrits));
  }
  return true;
}

std::atomic<unsigned> compteur_temporaires{0};

}  // namespace

std::optional<std::filesystem::path> chemin_fichier_etat(const DossierDonnees& dossier,
                                                         const std::string& identifiant_paquet) {
  if (!dossier) return std::nullopt;
  auto base = dossier();
  if (!base) return std::nullopt;
  return *base / "ZEPHAL" / nettoyer_nom(identifiant_paquet, "com.zephal.app") / "wifi_state.json";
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
  etat.sessions = std::move(sessions);

  etat.applied_op_uuids.clear();
  if (const Json* operations = champ(*document, "applied_op_uuids"); operations != nullptr && operations->is_array()) {
    for (const Json& op : *operations) {
      if (op.is_string()) etat.applied_op_uuids.push_back(op.get<std::string>());
    }
  }
  if (auto revision = entier_positif_champ(*document, "revision"); revision && *revision > etat.revision) {
    etat.revision = *revision;
  }
}

void ecrire_fichier_etat(const WifiState& etat, const std::filesystem::path& chemin) {
  Json document = Json::object();
  document["sessions"] = etat.sessions;
  document["applied_op_uuids"] = etat.applied_op_uuids;
  document["revision"] = etat.revision;
  std::string octets = serialiser_json(document);

  std::error_code ignoree;
  std::filesystem::create_directories(chemin.parent_path(), ignoree);
  std::filesystem::path temporaire = chemin;
  temporaire += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(compteur_temporaires++);
  int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // No fsync: it costs ~10 ms under the lock for every change, and the rename
  // already guarantees an old or a new file, never a torn one.
  bool ecrit = ecrire_tout(fd, octets);
  ::close(fd);
  if (!ecrit || ::rename(temporaire.c_str(), chemin.c_str()) != 0) ::unlink(temporaire.c_str());
}

void persister_etat(const DossierDonnees& dossier, const WifiState& etat) {
  if (auto chemin = chemin_fichier_etat(dossier, etat.identifiant_paquet)) ecrire_fichier_etat(etat, *chemin);
}

}  // namespace zephal::lan
