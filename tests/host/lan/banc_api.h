/*
 * Builds an in-process test bench that needs no sockets. BancApi wires a shared state, an atomic
 * millisecond clock and a temporary data folder into a server context, then passes hand-built
 * requests straight to repondre. snapshot_type supplies fixed accounts, invitations and one trip
 * record, and publier loads them into the shared state under its lock. appeler serialises a JSON
 * body, sends it through brut and parses the reply, and connecter uses appeler to get a token.
 * Time moves only when avancer is called, so expiry cases depend on the test calling it.
 */
#pragma once

// A LAN host without sockets: requests go straight to the dispatcher, time is a
// counter, the state file lives in a temporary folder.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "lan/aiguillage.h"
#include "http/json_outils.h"
#include "lan/sha256.h"
#include "lan/wifi_state.h"

namespace zephal::lan::test {

inline constexpr std::uint64_t kDebut = 1'700'000'000'000;  // 2023-11-14

// A folder removed with everything in it at the end of the test.
class DossierTemporaire {
 public:
  // Draws random suffixes until create_directory returns true, which it does only when it made a
  // new folder, so two benches never end up sharing one.
  DossierTemporaire() {
    std::random_device alea;
    do {
      chemin_ = std::filesystem::temp_directory_path() / ("zephal-lan-" + std::to_string(alea()));
    } while (!std::filesystem::create_directory(chemin_));
  }
  ~DossierTemporaire() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ignoree;
    std::filesystem::remove_all(chemin_, ignoree);
  }
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  std::filesystem::path chemin_;
};

// A null role leaves the "role" key out entirely, as for c4. The PIN hash is "aaaa" followed by
// the id, so tests log account c2 in with "aaaac2". The password hash is empty unless a caller
// overwrites it.
inline Json compte(std::string id, std::string identifiant, Json role, bool actif = true) {
  Json c = Json::object();
  c["id"] = id;
  c["identifiant"] = identifiant;
  c["nom_complet"] = "Nom de " + identifiant;
  if (!role.is_null()) c["role"] = role;
  c["actif"] = actif;
  c["premier_acces"] = false;
  c["sel_hex"] = "5e15" + id;
  c["pin_hash_hex"] = "aaaa" + id;
  c["mot_de_passe_hash_hex"] = "";
  c["champ_inconnu"] = "garde";
  return c;
}

// Accounts: the owner, an operator with a password, a manager, a reader, an
// account without a role, a deactivated one, and one at its first access.
inline Json snapshot_type() {
  Json comptes = Json::array();
  comptes.push_back(compte("c0", "proprio", "proprietaire"));
  Json agent = compte("c1", "Agent.Terrain", "operateur");
  agent["mot_de_passe_hash_hex"] = "bbbbc1";
  comptes.push_back(agent);
  comptes.push_back(compte("c2", "gest", "gestionnaire"));
  comptes.push_back(compte("c3", "lecteur", "lecteur"));
  comptes.push_back(compte("c4", "sansrole", nullptr));
  comptes.push_back(compte("c5", "inactif", "operateur", false));
  Json nouveau = compte("c6", "nouveau", "operateur");
  nouveau["premier_acces"] = true;
  comptes.push_back(nouveau);

  Json invitations = Json::array();
  auto invitation = [&](std::string code, std::string collaborateur, std::string identifiant, std::string statut,
                        std::uint64_t expire) {
    Json i = Json::object();
    i["code"] = code;
    i["collaborateur_id"] = collaborateur;
    i["identifiant"] = identifiant;
    i["statut"] = statut;
    i["expire_le_ms"] = expire;
    invitations.push_back(i);
  };
  // The invitations are: one active for the first-access account, one consumed, one cancelled, one
  // that expired a millisecond before the starting clock, one for the unknown collaborator "zz"
  // and one for the deactivated c5.
  invitation("111111", "c6", "nouveau", "active", kDebut + 900'000);
  invitation("222222", "c1", "agent.terrain", "consommee", kDebut + 900'000);
  invitation("333333", "c1", "agent.terrain", "annulee", kDebut + 900'000);
  invitation("444444", "c1", "agent.terrain", "active", kDebut - 1);
  invitation("555555", "zz", "personne", "active", kDebut + 900'000);
  invitation("666666", "c5", "inactif", "active", kDebut + 900'000);
  invitation("777777", "autre-id", "AGENT.terrain", "active", 0);  // found by identifier, never expires

  Json snapshot = Json::object();
  snapshot["app_nom"] = "ZEPHAL Trelmo Pro";
  snapshot["app_version"] = "1.0.1";
  snapshot["identifiant_paquet"] = "com.zephal.trelmo";
  snapshot["structure"] = Json{{"nomOrganisme", "Voyages Kivu"}};
  snapshot["comptes"] = comptes;
  snapshot["invitations"] = invitations;
  // version_enregistrement starts at 3, so later writes to v1 can be checked against a known base.
  Json voyage = Json{
      {"id", "v1"}, {"version_enregistrement", 3}, {"cree_le", "2023-01-01T00:00:00.000Z"}, {"destination", "Dakar"}};
  snapshot["tables"] = Json{{"voyages_projets", Json::array({voyage})}};
  snapshot["tombstones"] = Json::array();
  return snapshot;
}

// json is a null Json whenever the body did not parse as JSON.
struct ReponseLue {
  int code;
  std::string type;
  Json json;
};

class BancApi {
 public:
  BancApi() {
    partage = std::make_shared<EtatPartage>();
    // The lambda copies the shared_ptr, so the context keeps the atomic alive and always reads the
    // value that avancer last moved.
    auto horloge = [h = heure]() { return h->load(); };
    // The data-folder callback always returns the temporary folder, which is why fichier_etat can
    // look for the state file under it.
    contexte.api = ContexteApi{partage, horloge, [d = dossier.chemin()] { return std::optional(d); }};
    // Serves assets from the fichiers map that tests fill in. Because it captures this, entries
    // added later are seen, and an unknown path gives nullopt.
    contexte.lecture = [this](std::string_view chemin) -> std::optional<Asset> {
      auto it = fichiers.find(std::string(chemin));
      if (it == fichiers.end()) return std::nullopt;
      return Asset{it->second, type_mime_pour(chemin)};
    };
  }

  void publier(const Json& snapshot) {
    // Holding partage->verrou means the snapshot is applied while no other holder of that mutex is
    // reading the state.
    std::lock_guard verrou(partage->verrou);
    appliquer_snapshot(partage->etat, snapshot);
  }

  // Splits the target at the first '?'. For example, "/api/wifi/salt?identifiant=gest" gives
  // chemin "/api/wifi/salt" and requete "identifiant=gest". The Host is fixed, only POST gets a
  // JSON content type, and the length is the body's size.
  ReponseHttp brut(std::string methode, std::string cible, const std::string& corps = "", std::string jeton = "") {
    RequeteHttp requete;
    requete.methode = std::move(methode);
    std::size_t q = cible.find('?');
    requete.chemin = cible.substr(0, q);
    if (q != std::string::npos) requete.requete = cible.substr(q + 1);
    requete.jeton = std::move(jeton);
    requete.hote = "127.0.0.1:47820";
    if (requete.methode == "POST") requete.type_contenu = "application/json";
    requete.adresse_client = adresse_client;
    requete.corps = corps;
    requete.longueur_contenu = corps.size();
    return repondre(requete, contexte);
  }

  ReponseLue appeler(std::string methode, std::string cible, const Json& corps = Json::object(),
                     std::string jeton = "") {
    // The body is serialised for every method, GET included, and defaults to an empty object.
    ReponseHttp r = brut(std::move(methode), std::move(cible), serialiser_json(corps), std::move(jeton));
    auto json = analyser_json(r.corps);
    return {r.code, r.type, json ? *json : Json()};
  }

  // Logs an account in (without password unless given) and returns its token.
  std::string connecter(std::string identifiant, std::string pin, std::string mdp = "") {
    auto r = appeler("POST", "/api/wifi/login",
                     Json{{"identifiant", identifiant}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}});
    // Any status other than 200 yields an empty string rather than a token.
    return r.code == 200 ? r.json["token"].get<std::string>() : "";
  }

  WifiState etat() {
    std::lock_guard verrou(partage->verrou);
    // Returns a copy taken under the lock, so the test can inspect it while requests continue.
    return partage->etat;
  }

  std::filesystem::path fichier_etat() const {
    // Mirrors the snapshot's identifiant_paquet below the data folder.
    return dossier.chemin() / "ZEPHAL" / "com.zephal.trelmo" / "wifi_state.json";
  }

  void avancer(std::uint64_t ms) { heure->fetch_add(ms); }

  // Copied into every request by brut. A test changes it to act as another device.
  std::string adresse_client = "192.168.1.30";
  DossierTemporaire dossier;
  // Starts at kDebut, so the invitation expiries in snapshot_type are measured from this clock.
  std::shared_ptr<std::atomic<std::uint64_t>> heure = std::make_shared<std::atomic<std::uint64_t>>(kDebut);
  std::shared_ptr<EtatPartage> partage;
  std::map<std::string, std::string> fichiers;
  ContexteServeur contexte;
};

}  // namespace zephal::lan::test
