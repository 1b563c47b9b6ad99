// The LAN-sharing host commands.
#include "lan/wifi_commands.h"

#include <cstdlib>
#include <mutex>

#include "http/json_outils.h"
#include "lan/politique_origine.h"
#include "lan/publication_delta.h"
#include "lan/sessions.h"
#include "lan/wifi_runtime.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

// Documents travel to the front end as JSON text.
Json en_texte(const Json& document) { return Json(serialiser_json(document)); }

// A publication's answer, {"ok":true,"revision":n}, sent as JSON text.
Json reponse_publication(std::uint64_t revision) {
  Json reponse = Json::object();
  reponse["ok"] = true;
  reponse["revision"] = revision;
  return en_texte(reponse);
}

// The status is read under the state lock, so sessions and revision come from one consistent
// moment.
Json statut(WifiRuntime& runtime) {
  std::lock_guard verrou(runtime.partage().verrou);
  return document_statut(runtime.partage().etat, runtime.actif(), runtime.maintenant());
}

}  // namespace

std::shared_ptr<WifiRuntime> creer_wifi_runtime(LectureAsset lecture_asset) {
  OptionsWifi options;
  options.lecture_asset = std::move(lecture_asset);
  options.noms_autorises = lire_noms_autorises(std::getenv(kVariableNomsAutorises));
  return std::make_shared<WifiRuntime>(std::move(options));
}

std::shared_ptr<WifiRuntime> creer_wifi_runtime(OptionsWifi options) {
  return std::make_shared<WifiRuntime>(std::move(options));
}

CommandResult demarrer_serveur_wifi(WifiRuntime& runtime, int port, const std::string& snapshot_json) {
  // An unreadable snapshot does not prevent sharing: the previous one stays.
  if (auto snapshot = analyser_json(snapshot_json)) {
    std::lock_guard verrou(runtime.partage().verrou);
    WifiState& etat = runtime.partage().etat;
    appliquer_snapshot(etat, *snapshot);
    // The state file's path depends on identifiant_paquet, which the snapshot just applied may
    // have set. The file is therefore looked for in the folder that the new publication names.
    if (auto chemin = chemin_fichier_etat(runtime.dossier_donnees(), etat.identifiant_paquet)) {
      charger_fichier_etat(etat, *chemin, runtime.maintenant());
    }
    // The revision reported by the status is where the next delta starts.
    etat.revision_publiee = etat.revision;
  }
  // The wake-up happens even when the snapshot could not be read.
  runtime.signaler_changement();
  // An already running server returns its status before the port is checked, so a bad port is not
  // reported in that case.
  if (runtime.actif()) return en_texte(statut(runtime));  // the requested port is ignored
  // The port is checked before narrowing to uint16_t; otherwise 70000 would silently become 4464.
  if (port < 0 || port > 65535) {
    return std::unexpected("Impossible d'ouvrir le port Wi-Fi local : port " + std::to_string(port) + " invalide");
  }
  if (auto demarre = runtime.demarrer(static_cast<std::uint16_t>(port)); !demarre) {
    return std::unexpected(demarre.error());
  }
  return en_texte(statut(runtime));
}

CommandResult arreter_serveur_wifi(WifiRuntime& runtime) {
  runtime.arreter();
  return Json(nullptr);
}

CommandResult etat_serveur_wifi(WifiRuntime& runtime) { return en_texte(statut(runtime)); }

CommandResult maj_snapshot_wifi(WifiRuntime& runtime, const std::string& snapshot_json) {
  auto snapshot = analyser_json(snapshot_json);
  // Unlike at start, an unreadable snapshot is refused here.
  if (!snapshot) return std::unexpected("Snapshot JSON invalide : " + snapshot.error());
  std::uint64_t revision = 0;
  {
    std::lock_guard verrou(runtime.partage().verrou);
    appliquer_snapshot(runtime.partage().etat, *snapshot);
    // The revision is read under the lock, so the answer reports the revision this publication
    // produced even if another change follows.
    revision = runtime.partage().etat.revision;
  }
  // Held requests are woken only after the lock is released, so they can take it at once.
  runtime.signaler_changement();
  return reponse_publication(revision);
}

CommandResult maj_delta_wifi(WifiRuntime& runtime, const std::string& delta_json) {
  auto delta = analyser_json(delta_json);
  if (!delta) return std::unexpected("Publication partielle JSON invalide : " + delta.error());
  std::uint64_t revision = 0;
  {
    std::lock_guard verrou(runtime.partage().verrou);
    // A refused delta returns early: the guard releases the lock and held requests are not woken.
    if (auto applique = appliquer_delta(runtime.partage().etat, *delta); !applique) {
      return std::unexpected(applique.error());
    }
    revision = runtime.partage().etat.revision;
  }
  runtime.signaler_changement();
  return reponse_publication(revision);
}

CommandResult tirer_mutations_wifi(WifiRuntime& runtime) {
  std::lock_guard verrou(runtime.partage().verrou);
  // Pulling empties the mutation queue and clears the changed flags, so each change is handed over
  // once.
  return en_texte(tirer_mutations(runtime.partage().etat, runtime.maintenant()));
}

CommandResult revoquer_session_wifi(WifiRuntime& runtime, const std::string& token) {
  {
    std::lock_guard verrou(runtime.partage().verrou);
    // The argument is compared directly with the stored hashes. It must be a session's token as
    // listed in the status sessions, not a bearer token.
    revoquer_sessions(runtime.partage().etat, token);
    // Saving under the same lock makes the revocation survive a restart. persister also drops
    // ended sessions, including the one just revoked.
    runtime.persister(runtime.partage().etat);
  }
  runtime.signaler_changement();
  return Json(nullptr);
}

}  // namespace zephal::lan
