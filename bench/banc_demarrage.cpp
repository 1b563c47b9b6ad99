// Benchmark: start-up time and memory of the desktop shell, with the application's
// embedded front end or with a bare one-line page. Driven by demarrage_memoire.sh.
//
//   ZEPHAL_BANC_T0=<ns since the epoch, taken just before exec> banc_demarrage application|nu|navigateur
//
// "navigateur" is the application in the browser shell (Chromium in app mode,
// started by this process). Prints one JSON line: the time from ZEPHAL_BANC_T0 to
// the first script of the page, to the end of the page's own scripts, and the PSS
// of this process and every process it started (the web view's or the
// browser's), 2 s after that; then ends them and exits.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "asset_store.h"
#include "configuration_application.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kAttenteAvantMemoire = 2s;

// Marks are posted through the command bridge, as the front end's own calls are.
constexpr std::string_view kMarqueDebut =
    "<script>window.__ZEPHAL_HOST__.invoke('banc_marque',{nom:'premier_script'})</script>";
constexpr std::string_view kMarqueFin =
    "<script type=\"module\">window.__ZEPHAL_HOST__.invoke('banc_marque',{nom:'scripts_executes'})</script>";
constexpr std::string_view kPageNue =
    "<!doctype html><script>window.__ZEPHAL_HOST__.invoke('banc_marque',{nom:'premier_script'});"
    "window.__ZEPHAL_HOST__.invoke('banc_marque',{nom:'scripts_executes'})</script>";

long long maintenant_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool est_page_entree(std::string_view chemin) {
  while (chemin.starts_with('/')) chemin.remove_prefix(1);
  return chemin == "index.html";
}

// The application's entry page with a classic script first in <head> (the first
// script of the page) and a module script after the application's own module
// (it runs once the bundle has run).
std::optional<zephal::Asset> lecture_application(std::string_view chemin) {
  auto asset = zephal::chercher_asset(chemin);
  if (!asset || !est_page_entree(chemin)) return asset;
  std::string page(asset->octets());
  if (auto tete = page.find("<head>"); tete != std::string::npos) page.insert(tete + 6, kMarqueDebut);
  if (auto fin = page.find("</head>"); fin != std::string::npos) page.insert(fin, kMarqueFin);
  return zephal::Asset{std::move(page), asset->type_mime};
}

std::optional<zephal::Asset> lecture_nue(std::string_view chemin) {
  if (!est_page_entree(chemin)) return std::nullopt;
  return zephal::Asset{std::string(kPageNue), "text/html; charset=utf-8"};
}

long long pss_kib(int pid) {
  std::ifstream fichier("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string ligne;
  while (std::getline(fichier, ligne)) {
    if (ligne.rfind("Pss:", 0) == 0) return std::stoll(ligne.substr(4));
  }
  return 0;
}

int parent_de(int pid) {
  std::ifstream fichier("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(fichier, stat);
  auto fin_nom = stat.rfind(')');
  if (fin_nom == std::string::npos) return -1;
  std::istringstream reste(stat.substr(fin_nom + 2));
  char etat = 0;
  int parent = -1;
  reste >> etat >> parent;
  return parent;
}

std::string nom_processus(int pid) {
  std::ifstream fichier("/proc/" + std::to_string(pid) + "/comm");
  std::string nom;
  std::getline(fichier, nom);
  return nom;
}

// This process and all its descendants.
std::vector<int> arbre_processus() {
  std::multimap<int, int> enfants;
  for (const auto& entree : fs::directory_iterator("/proc")) {
    const std::string nom = entree.path().filename();
    if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
    int pid = std::stoi(nom);
    enfants.emplace(parent_de(pid), pid);
  }
  std::vector<int> arbre;
  std::set<int> vus;
  std::vector<int> a_voir{getpid()};
  while (!a_voir.empty()) {
    int pid = a_voir.back();
    a_voir.pop_back();
    if (!vus.insert(pid).second) continue;
    arbre.push_back(pid);
    auto [debut, fin] = enfants.equal_range(pid);
    for (auto it = debut; it != fin; ++it) a_voir.push_back(it->second);
  }
  return arbre;
}

// PSS in KiB of this process and all its descendants, by process name.
std::map<std::string, long long> pss_arbre_kib() {
  std::map<std::string, long long> par_nom;
  for (int pid : arbre_processus()) par_nom[pid == getpid() ? "hote" : nom_processus(pid)] += pss_kib(pid);
  return par_nom;
}

// The browser outlives its parent: it is ended with the measure.
void terminer_descendants() {
  for (int pid : arbre_processus()) {
    if (pid != getpid()) ::kill(pid, SIGTERM);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const char* t0_texte = std::getenv("ZEPHAL_BANC_T0");
  if ((mode != "application" && mode != "nu" && mode != "navigateur") || t0_texte == nullptr) {
    std::cerr << "usage : ZEPHAL_BANC_T0=<ns> banc_demarrage application|nu|navigateur\n";
    return 2;
  }
  const long long t0 = std::stoll(t0_texte);

  std::mutex verrou;
  std::map<std::string, long long> marques;
  auto gestionnaire = [&](std::string_view commande, const zephal::Json& arguments) -> zephal::CommandResult {
    if (commande != "banc_marque") return std::unexpected(std::string("Commande inconnue"));
    const std::string nom = arguments.value("nom", "");
    std::lock_guard garde(verrou);
    marques.emplace(nom, maintenant_ns());
    if (marques.size() == 2) {
      std::thread([&] {
        std::this_thread::sleep_for(kAttenteAvantMemoire);
        std::lock_guard garde_mesure(verrou);
        long long total = 0;
        std::ostringstream detail;
        for (const auto& [nom, kib] : pss_arbre_kib()) {
          total += kib;
          detail << (detail.tellp() > 0 ? "," : "") << '"' << nom << "\":" << kib / 1024;
        }
        std::printf(
            "{\"mode\":\"%s\",\"premier_script_ms\":%.1f,\"scripts_executes_ms\":%.1f,\"pss_mib\":%.1f,"
            "\"pss_mib_par_processus\":{%s}}\n",
            mode.c_str(), (marques["premier_script"] - t0) / 1e6, (marques["scripts_executes"] - t0) / 1e6,
            total / 1024.0, detail.str().c_str());
        std::fflush(stdout);
        // The web view's processes end when their connection to this one closes;
        // a browser does not.
        terminer_descendants();
        std::_Exit(0);
      }).detach();
    }
    return zephal::Json(nullptr);
  };

  auto configuration = zephal::configuration_application(
      mode == "nu" ? zephal::LectureAsset(lecture_nue) : zephal::LectureAsset(lecture_application), gestionnaire);
  auto shell = mode == "navigateur" ? zephal::shell::creer_shell_navigateur(std::move(configuration),
                                                                            zephal::shell::Ouverture::Navigateur)
                                    : zephal::shell::creer_shell(std::move(configuration));
  if (auto execution = shell->executer(); !execution) {
    std::cerr << execution.error() << '\n';
    return 1;
  }
  return 0;
}
