#pragma once

// A running LAN host on 127.0.0.1, with a fake front-end store and a temporary
// data folder.
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include "banc_api.h"
#include "http/client_http.h"
#include "lan/wifi_runtime.h"

namespace zephal::lan::test {

using namespace zephal::http::test;

inline constexpr int kPortDeTest = 48200;  // any free port near it will do

// Sanitizers slow everything several times over: time bounds stretch with them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kLenteur = 5;
#else
inline constexpr int kLenteur = 1;
#endif

// What "answered at once" means in a test: far above a quiet answer (a few ms) and far
// below the stalls these tests guard against (seconds behind a slow or silent client),
// so that a loaded machine does not fail them.
inline constexpr std::chrono::milliseconds kDelaiRaisonnable{1000 * kLenteur};

inline OptionsWifi options_de_test(const std::filesystem::path& dossier) {
  OptionsWifi options;
  options.lecture_asset = [](std::string_view chemin) -> std::optional<Asset> {
    if (chemin == "index.html") return Asset{"<html><head></head><body>Z</body></html>", "text/html; charset=utf-8"};
    if (chemin == "assets/gros.js") return Asset{std::string(1 << 20, 'j'), "application/javascript; charset=utf-8"};
    if (chemin == "assets/app-Ab_d-9Zx.js") return Asset{"console.log(1)", "application/javascript; charset=utf-8"};
    return std::nullopt;
  };
  options.dossier_donnees = [dossier] { return std::optional(dossier); };
  options.sonde = [](const CibleSonde&) { return std::optional<std::uint32_t>(); };  // no network
  return options;
}

// Polls `condition` for up to 10 s (a loaded machine); true once it holds.
template <typename Condition>
bool attendre_que(Condition condition) {
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10 * kLenteur);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class BancServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsWifi options = options_de_test(dossier.chemin());
    options.limites = limites;
    runtime = creer_wifi_runtime(std::move(options));
    auto statut = demarrer_serveur_wifi(*runtime, kPortDeTest, serialiser_json(snapshot_type()));
    ASSERT_TRUE(statut) << statut.error();
    port = port_du_statut(*statut);
  }

  Json commande(const CommandResult& resultat) {
    EXPECT_TRUE(resultat) << resultat.error();
    return resultat && resultat->is_string() ? Json::parse(resultat->get<std::string>()) : Json();
  }

  std::string connecter(const std::string& identifiant, const std::string& pin, const std::string& mdp = "") {
    Json corps{{"identifiant", identifiant}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}};
    Json r = requete(port, "POST", "/api/wifi/login", serialiser_json(corps)).json();
    return r.value("token", "");
  }

  LimitesServeur limites;  // a fixture may shorten them in its constructor
  DossierTemporaire dossier;
  std::shared_ptr<WifiRuntime> runtime;
  std::uint16_t port = 0;
};

}  // namespace zephal::lan::test
