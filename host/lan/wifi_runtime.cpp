/*
 * Manages the LAN server's lifetime. The constructor builds one immutable ContexteServeur that
 * both request handlers share. demarrer opens the socket, records the address and port in the
 * shared state, and launches ServeurHttp. arreter clears the running flag, ends held requests and
 * stops the server. Start and stop are serialised by verrou_serveur_. The destructor stops, drops
 * the server, and only then waits for requests still being answered.
 */
#include "lan/wifi_runtime.h"

#include "lan/sessions.h"
#include "platform/platform.h"

namespace zephal::lan {

WifiRuntime::WifiRuntime(OptionsWifi options)
    : horloge_(options.horloge), sonde_(options.sonde), limites_(options.limites) {
  DossierDonnees dossier = options.dossier_donnees ? options.dossier_donnees : platform::dossier_donnees_locales;
  // The context is held by shared_ptr and captured by both handler lambdas, so server threads keep
  // it alive for as long as they hold it.
  contexte_ = std::make_shared<const ContexteServeur>(
      ContexteServeur{ContexteApi{partage_, horloge_, std::move(dossier), options.attente},
                      std::move(options.lecture_asset), std::move(options.noms_autorises)});
}

WifiRuntime::~WifiRuntime() {
  arreter();
  {
    std::lock_guard verrou(verrou_serveur_);
    // The server object is released before the wait below, which then covers only connections
    // still in progress.
    serveur_.reset();
  }
  suivi_->couper_et_attendre();
}

void WifiRuntime::definir_signal_mutations(std::function<void()> signal) {
  std::lock_guard verrou(partage_->verrou);
  partage_->signal_mutations = std::move(signal);
}

void WifiRuntime::persister(WifiState& etat) const {
  // Ended sessions are dropped before writing, so the state file carries only sessions that may
  // still be used.
  retirer_sessions_terminees(etat, horloge_());
  persister_etat(contexte_->api.dossier, etat);
}

std::expected<void, std::string> WifiRuntime::demarrer(std::uint16_t port) {
  std::lock_guard verrou(verrou_serveur_);
  // When already running, this succeeds without opening a second socket.
  if (en_marche_->load()) return {};
  auto ecoute = ouvrir_socket_ecoute(port);
  if (!ecoute) return std::unexpected(ecoute.error());
  std::string ip = adresse_lan(sonde_);
  {
    std::lock_guard verrou_etat(partage_->verrou);
    partage_->etat.ip = ip;
    // ecoute->port is recorded rather than the requested port, since the socket reports the port
    // actually bound.
    partage_->etat.port = ecoute->port;
  }
  serveur_.reset();  // the previous server's accept thread has already ended
  // The flag is set before launch because the accept loop reads the same en_marche_. If the launch
  // fails, it is cleared again so that actif() stays false.
  en_marche_->store(true);
  auto serveur = ServeurHttp::lancer(
      *ecoute, en_marche_, suivi_,
      [contexte = contexte_](const RequeteHttp& requete) { return repondre(requete, *contexte); },
      [contexte = contexte_](const RequeteHttp& requete) { return budget_corps(requete, *contexte); }, kTailleMaxCorps,
      limites_);
  if (!serveur) {
    en_marche_->store(false);
    return std::unexpected(serveur.error());
  }
  serveur_ = std::move(*serveur);
  return {};
}

void WifiRuntime::arreter() {
  std::lock_guard verrou(verrou_serveur_);
  en_marche_->store(false);
  {
    // Held requests are answered now rather than after their delay.
    std::lock_guard verrou_etat(partage_->verrou);
    // The counter changes under the state lock before the notification, so a waiting request
    // cannot miss the stop between its check and its wait.
    ++partage_->arrets;
  }
  partage_->changement.notify_all();
  if (serveur_) serveur_->arreter();
}

std::size_t WifiRuntime::connexions_en_lecture() const {
  std::lock_guard verrou(verrou_serveur_);
  // Zero when no server has been started or it has been dropped.
  return serveur_ ? serveur_->connexions_en_lecture() : 0;
}

}  // namespace zephal::lan
