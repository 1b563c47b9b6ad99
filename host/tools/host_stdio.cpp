// Development tool: the host's command table without a window. Reads one JSON
// request a line on standard input and answers one JSON line on standard output:
//
//   {"id":1,"commande":"enregistrer_fichier_local","arguments":{...}}
//   {"id":1,"ok":"/home/.../Documents/ZEPHAL Trelmo Pro/a.pdf"}   or   {"id":1,"erreur":"..."}
//
// The host's events come as lines without an id: {"evenement":"mutations_wifi"}.
//
// With ZEPHAL_OUVREUR_JOURNAL=path, files and links that would be opened are
// appended to that file, one a line, instead of starting a program.
//
// With ZEPHAL_LAN_DELAI_ECRITURE_MS=n, the LAN server waits up to n ms for a
// client to take a byte (benchmarks whose throttled browser reads in bursts).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "asset_store.h"
#include "commands.h"
#include "lan/wifi_commands.h"
#include "lan/politique_origine.h"
#include "lan/wifi_runtime.h"
#include "platform/platform.h"
#include "shell/pont.h"

namespace {

void journaliser_ouvertures(const std::string& chemin_journal) {
  auto verrou = std::make_shared<std::mutex>();
  zephal::platform::remplacer_ouvreur(
      [chemin_journal, verrou](const std::string& cible) -> std::expected<void, std::string> {
        std::lock_guard garde(*verrou);
        std::ofstream journal(chemin_journal, std::ios::app);
        journal << cible << '\n';
        if (!journal) return std::unexpected(std::string("journal des ouvertures inaccessible"));
        return {};
      });
}

zephal::Json repondre(zephal::lan::WifiRuntime& runtime, const std::string& ligne) {
  zephal::Json requete = zephal::Json::parse(ligne, nullptr, false);
  zephal::Json reponse = zephal::Json::object();
  if (requete.is_discarded() || !requete.is_object()) {
    reponse["id"] = nullptr;
    reponse["erreur"] = "Requête JSON invalide.";
    return reponse;
  }
  reponse["id"] = requete.contains("id") ? requete["id"] : zephal::Json(nullptr);
  auto commande = requete.find("commande");
  if (commande == requete.end() || !commande->is_string()) {
    reponse["erreur"] = "Requête invalide : nom de commande manquant.";
    return reponse;
  }
  auto arguments = requete.find("arguments");
  auto resultat = zephal::executer_commande(runtime, commande->get<std::string>(),
                                            arguments != requete.end() ? *arguments : zephal::Json(nullptr));
  if (resultat) {
    reponse["ok"] = std::move(*resultat);
  } else {
    reponse["erreur"] = resultat.error();
  }
  return reponse;
}

}  // namespace

int main() {
  if (const char* journal = std::getenv("ZEPHAL_OUVREUR_JOURNAL"); journal != nullptr && *journal != '\0') {
    journaliser_ouvertures(journal);
  }
  zephal::lan::OptionsWifi options;
  options.lecture_asset = zephal::chercher_asset;
  options.noms_autorises = zephal::lan::lire_noms_autorises(std::getenv(zephal::lan::kVariableNomsAutorises));
  if (const char* delai = std::getenv("ZEPHAL_LAN_DELAI_ECRITURE_MS"); delai != nullptr && *delai != '\0') {
    options.limites.delai_ecriture = std::chrono::milliseconds(std::strtoll(delai, nullptr, 10));
  }
  auto runtime = zephal::lan::creer_wifi_runtime(std::move(options));
  // Answers and events are whole lines, never interleaved.
  auto sortie = std::make_shared<std::mutex>();
  runtime->definir_signal_mutations([sortie] {
    const std::string ligne = zephal::shell::message_evenement(zephal::shell::kEvenementMutationsWifi);
    std::lock_guard garde(*sortie);
    std::cout << ligne << std::endl;
  });
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
    if (ligne.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string reponse = zephal::shell::texte_json(repondre(*runtime, ligne));
    std::lock_guard garde(*sortie);
    std::cout << reponse << std::endl;
  }
  return 0;
}
