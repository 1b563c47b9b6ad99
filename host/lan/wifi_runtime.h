#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lan/adresse_lan.h"
#include "lan/aiguillage.h"
#include "lan/attente.h"
#include "lan/fichier_etat.h"
#include "lan/horloge.h"
#include "http/serveur_http.h"
#include "lan/wifi_commands.h"
#include "lan/wifi_state.h"

namespace zephal::lan {

using namespace zephal::http;

// The seams of the LAN host; the defaults are the real clock, folder and probe.
struct OptionsWifi {
  LectureAsset lecture_asset;
  Horloge horloge = maintenant_systeme;
  DossierDonnees dossier_donnees;  // empty: the platform's local data folder
  SondeUdp sonde = sonder_udp;
  // Names accepted in Host besides addresses and "localhost": tests only (the
  // application reads kVariableNomsAutorises at start-up, and never sets it).
  std::vector<std::string> noms_autorises;
  // Time limits and connection caps of the server (tests shorten them).
  LimitesServeur limites;
  // The delay and caps of the phones' held requests (tests shorten them).
  LimitesAttente attente;
};

// The host state of LAN sharing: the running flag and the LAN state, each shared
// with the server threads, and the server while it runs.
class WifiRuntime {
 public:
  explicit WifiRuntime(OptionsWifi options);
  ~WifiRuntime();  // stops the server and waits for the requests being answered

  WifiRuntime(const WifiRuntime&) = delete;
  WifiRuntime& operator=(const WifiRuntime&) = delete;

  std::uint64_t maintenant() const { return horloge_(); }
  const DossierDonnees& dossier_donnees() const { return contexte_->api.dossier; }
  EtatPartage& partage() { return *partage_; }
  bool actif() const { return en_marche_->load(); }

  // Wakes the held requests to check what they wait for: the commands call it
  // after changing the state (a publication, a revocation).
  void signaler_changement() { partage_->changement.notify_all(); }

  // Called when a collaborator's change is queued (from a server thread, without
  // the lock): the owner's window is woken to pull at once.
  void definir_signal_mutations(std::function<void()> signal);

  // Drops the ended sessions and writes the state file (the caller holds the lock).
  void persister(WifiState& etat) const;

  // Listens, finds the LAN address and starts the accept thread; the status
  // document (the caller returns it) is built by the command.
  std::expected<void, std::string> demarrer(std::uint16_t port);
  void arreter();

  // Requests being answered, and requests being received (tests).
  std::size_t connexions_servies() const { return suivi_->nombre(); }
  std::size_t connexions_en_lecture() const;

 private:
  Horloge horloge_;
  SondeUdp sonde_;
  std::shared_ptr<std::atomic<bool>> en_marche_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<EtatPartage> partage_ = std::make_shared<EtatPartage>();
  std::shared_ptr<SuiviConnexions> suivi_ = std::make_shared<SuiviConnexions>();
  std::shared_ptr<const ContexteServeur> contexte_;
  LimitesServeur limites_;
  mutable std::mutex verrou_serveur_;  // start and stop, one at a time
  std::unique_ptr<ServeurHttp> serveur_;
};

}  // namespace zephal::lan
