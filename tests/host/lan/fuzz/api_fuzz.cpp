// libFuzzer target of the whole answer to a request: parsing, dispatch, the JSON
// routes and their state changes (built by scripts/fuzz with clang). Every input
// starts from the same state, with one session whose bearer token is
// "jeton-fuzz" so that the routes behind the session check are reached too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lan/aiguillage.h"
#include "http/json_outils.h"
#include "lan/sha256.h"

using namespace zephal;
using namespace zephal::lan;
using namespace zephal::http;

namespace {

constexpr std::uint64_t kMaintenant = 1'700'000'000'000;

WifiState etat_initial() {
  WifiState etat;
  Json snapshot = Json::parse(R"({
    "structure": {"nomOrganisme": "Fuzz"},
    "comptes": [
      {"id": "c1", "identifiant": "gest", "role": "gestionnaire", "actif": true, "premier_acces": false,
       "sel_hex": "00", "pin_hash_hex": "aa", "mot_de_passe_hash_hex": ""},
      {"id": "c2", "identifiant": "Nouveau", "actif": true, "premier_acces": true, "pin_hash_hex": "bb"}],
    "invitations": [
      {"code": "111111", "collaborateur_id": "c2", "identifiant": "nouveau", "statut": "active",
       "expire_le_ms": 1700000900000}],
    "tables": {"voyages_projets": [{"id": "v1", "version_enregistrement": 3}]},
    "tombstones": [{"table": "voyages_projets", "id": "v0"}]})");
  appliquer_snapshot(etat, snapshot);
  etat.sessions.push_back(Json{{"token", sha256_hex("jeton-fuzz")},
                               {"compte_id", "c1"},
                               {"identifiant", "gest"},
                               {"role", "gestionnaire"},
                               {"derniere_activite_ms", kMaintenant},
                               {"expire_le_ms", kMaintenant + 1000},
                               {"revoquee", false}});
  return etat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static const WifiState kEtat = etat_initial();
  static const auto partage = std::make_shared<EtatPartage>();
  static const ContexteServeur contexte{
      ContexteApi{partage, [] { return kMaintenant; }, [] { return std::optional<std::filesystem::path>(); }},
      [](std::string_view chemin) -> std::optional<Asset> {
        if (chemin == "index.html") return Asset{"<head></head>", "text/html; charset=utf-8"};
        return std::nullopt;
      }};
  partage->etat = kEtat;

  auto requete = analyser_requete(std::string_view(reinterpret_cast<const char*>(donnees), taille));
  if (!requete) return 0;
  // As the server does: the body is kept up to its route's budget.
  if (auto garder = budget_corps(*requete, contexte); garder && requete->corps.size() > *garder) {
    requete->corps.resize(*garder);
  }
  requete->adresse_client = "192.168.1.30";
  ReponseHttp reponse = repondre(*requete, contexte);
  if (reponse.type.starts_with("application/json") && !analyser_json(reponse.corps)) __builtin_trap();
  return 0;
}
