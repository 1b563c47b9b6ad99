// Snapshots, pulls, the active-session filter and the state file.
#include "lan/wifi_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "banc_api.h"
#include "lan/fichier_etat.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using test::BancApi;
using test::kDebut;

// Builds a session record with a fixed token "t"; only the fields session_active reads vary
// between cases.
Json session(Json compte_id, std::uint64_t activite, std::uint64_t expire, bool revoquee = false) {
  return Json{{"token", "t"},
              {"compte_id", compte_id},
              {"derniere_activite_ms", activite},
              {"expire_le_ms", expire},
              {"revoquee", revoquee}};
}

TEST(FiltreSessions, SessionsActives) {
  const std::uint64_t t = kDebut;
  struct {
    Json session;
    bool active;
  } cas[] = {
      {session("a", t, t + 1), true},
      {session("a", t - 300'000, t + 1), true},
      {session("a", t - 300'001, t + 1), false},
      {session("a", t + 5'000, t + 1), true},  // activity in the future counts as none
      {session("a", t, t), false},
      {session("a", t, t + 1, true), false},
      {Json{{"expire_le_ms", t + 1}}, false},  // no activity: idle since the epoch
      {Json{{"expire_le_ms", "demain"}, {"derniere_activite_ms", t}}, false},
      {Json{{"expire_le_ms", -5}, {"derniere_activite_ms", t}}, false},
  };
  // Rules shown by the table: active only when not revoked, when expiry is strictly after now, and
  // when idle for at most 300000 ms. Future activity counts as no idle time, missing activity as
  // idle since the epoch, and a non-numeric or negative expiry as inactive.
  for (const auto& c : cas) EXPECT_EQ(session_active(c.session, t), c.active) << c.session;
}

// Each test starts with the standard snapshot already published to the bench.
class EtatWifi : public ::testing::Test {
 protected:
  EtatWifi() { banc.publier(test::snapshot_type()); }
  BancApi banc;
};

// Mutations received but not yet pulled are replayed over each new snapshot, so a stale snapshot
// from the main device cannot undo them.
TEST_F(EtatWifi, SnapshotRejoueLesMutationsEnAttente) {
  std::string jeton = banc.connecter("gest", "aaaac2");
  banc.appeler("POST", "/api/wifi/mutate",
               Json{{"type", "upsert"},
                    {"table", "voyages_projets"},
                    {"op_uuid", "u1"},
                    {"record", Json{{"id", "v1"}, {"destination", "Lomé"}}}},
               jeton);
  banc.appeler("POST", "/api/wifi/mutate",
               Json{{"type", "upsert"}, {"table", "sante_bagages"}, {"op_uuid", "u2"}, {"record", Json{{"id", "s1"}}}},
               jeton);
  banc.appeler("POST", "/api/wifi/mutate",
               Json{{"type", "delete"}, {"table", "voyages_projets"}, {"op_uuid", "d1"}, {"id", "v2"}}, jeton);

  // The main device has not pulled yet: its snapshot still has the old record.
  Json snapshot = test::snapshot_type();
  snapshot["tables"]["voyages_projets"].push_back(Json{{"id", "v2"}});
  // Both v2 rows, the duplicate included, are removed by the pending delete d1, leaving v1 as the
  // only row, carrying the pending upsert's destination.
  snapshot["tables"]["voyages_projets"].push_back(Json{{"id", "v2"}, {"double", true}});
  banc.publier(snapshot);
  Json tables = banc.etat().tables;
  ASSERT_EQ(tables["voyages_projets"].size(), 1u);
  EXPECT_EQ(tables["voyages_projets"][0]["destination"], "Lomé");
  EXPECT_EQ(tables["voyages_projets"][0]["version_enregistrement"], 4);
  EXPECT_EQ(tables["sante_bagages"].size(), 1u);

  // Without tables, a snapshot leaves tables and queue as they are.
  std::uint64_t revision = banc.etat().revision;
  // A tables field that is not an object keeps the current tables and the queue of three, yet
  // app_nom is still taken and the revision still goes up by one.
  banc.publier(Json{{"app_nom", "Autre"}, {"tables", "pas un objet"}});
  EXPECT_EQ(banc.etat().tables, tables);
  EXPECT_EQ(banc.etat().mutations.size(), 3u);
  EXPECT_EQ(banc.etat().app_nom, "Autre");
  EXPECT_EQ(banc.etat().revision, revision + 1);

  // Once pulled, the next snapshot is taken as it is.
  {
    std::lock_guard verrou(banc.partage->verrou);
    // tirer_mutations runs under the shared lock and drains all three queued mutations.
    EXPECT_EQ(tirer_mutations(banc.partage->etat, kDebut)["mutations"].size(), 3u);
  }
  banc.publier(test::snapshot_type());
  // With the queue empty, the snapshot's tables are taken exactly as sent.
  EXPECT_EQ(banc.etat().tables, test::snapshot_type()["tables"]);
}

// Publishing revokes the sessions of accounts that were removed or marked inactive, and leaves the
// others working.
TEST_F(EtatWifi, SnapshotRevoqueLesSessionsDesComptesRetiresOuInactifs) {
  std::string gest = banc.connecter("gest", "aaaac2");
  std::string lecteur = banc.connecter("lecteur", "aaaac3");
  std::string proprio = banc.connecter("proprio", "aaaac0");
  Json snapshot = test::snapshot_type();
  snapshot["comptes"][2]["actif"] = false;  // gest
  // Erasing index 3 removes that element of the comptes array.
  snapshot["comptes"].erase(3);             // lecteur
  banc.publier(snapshot);
  auto erreur = [&](const std::string& jeton) {
    return banc.appeler("GET", "/api/wifi/snapshot", {}, jeton).json["erreur"];
  };
  EXPECT_EQ(erreur(gest), "Session révoquée par le Propriétaire.");
  EXPECT_EQ(erreur(lecteur), "Session révoquée par le Propriétaire.");
  EXPECT_TRUE(erreur(proprio).is_null());
}

// A first login with an invite code sets new credentials and consumes the invitation. A snapshot
// published before the main device pulls must not overwrite either.
TEST_F(EtatWifi, ComptesPersonnalisesGardesJusquAuTirage) {
  banc.appeler("POST", "/api/wifi/login",
               Json{{"identifiant", "nouveau"},
                    {"pin_hash_hex", "aaaac6"},
                    {"nouveau_sel_hex", "5e1"},
                    {"nouveau_pin_hash_hex", "9119"},
                    {"nouveau_mdp_hash_hex", "3d93"},
                    {"code_invite", "111111"}});
  banc.publier(test::snapshot_type());  // published before the main device pulled
  EXPECT_EQ(banc.etat().comptes[6]["pin_hash_hex"], "9119");
  EXPECT_EQ(banc.etat().invitations[0]["statut"], "consommee");

  Json premier;
  Json second;
  {
    std::lock_guard verrou(banc.partage->verrou);
    // Two pulls in a row: the first carries the account and invitation updates, the second carries
    // none, and pulling does not change the revision.
    premier = tirer_mutations(banc.partage->etat, kDebut);
    second = tirer_mutations(banc.partage->etat, kDebut);
  }
  ASSERT_TRUE(premier["comptes_maj"].is_array());
  EXPECT_EQ(premier["comptes_maj"][6]["premier_acces"], false);
  EXPECT_EQ(premier["invitations_maj"][0]["statut"], "consommee");
  EXPECT_EQ(premier["sessions"].size(), 1u);
  EXPECT_TRUE(second["comptes_maj"].is_null());
  EXPECT_TRUE(second["invitations_maj"].is_null());
  EXPECT_EQ(second["mutations"], Json::array());
  EXPECT_EQ(second["revision"], premier["revision"]);

  // Until the main device publishes the new credentials, a publication keeps them.
  banc.publier(test::snapshot_type());
  EXPECT_EQ(banc.etat().comptes[6]["pin_hash_hex"], "9119");
  Json reinitialise = test::snapshot_type();
  reinitialise["comptes"][6]["sel_hex"] = "0bad";  // the owner reset the account meanwhile
  banc.publier(reinitialise);
  // Since the owner reset the account, shown by its changed sel_hex, the snapshot's own
  // credentials win.
  EXPECT_EQ(banc.etat().comptes[6]["pin_hash_hex"], "aaaac6");
}

// Writes a state, then loads it into another state that already has values, to show what a load
// replaces and what it merges.
TEST(FichierEtat, EcritPuisRelit) {
  test::DossierTemporaire dossier;
  auto chemin = dossier.chemin() / "ZEPHAL" / "paquet" / "wifi_state.json";
  WifiState ecrit;
  // Four sessions: active, revoked, expired because expiry equals now, and one with no expiry;
  // only the first should survive the load.
  ecrit.sessions = Json::array({session("a", kDebut, kDebut + 10), session("b", kDebut, kDebut + 10, true),
                                session("c", kDebut, kDebut), Json{{"compte_id", "sans expiration"}}});
  ecrit.applied_op_uuids = {"o1", "o2"};
  ecrit.revision = 42;
  ecrire_fichier_etat(ecrit, chemin);
  // Written through a temporary file that no longer exists.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chemin.parent_path()), {}), 1);

  WifiState relu;
  relu.revision = 50;
  relu.applied_op_uuids = {"ancien"};
  // Loading replaces sessions with the active ones and replaces the op uuids, but keeps the larger
  // of the two revisions: 50 beats 42 here, and 42 beats 3 below.
  charger_fichier_etat(relu, chemin, kDebut);
  ASSERT_EQ(relu.sessions.size(), 1u);  // neither revoked nor expired
  EXPECT_EQ(relu.sessions[0]["compte_id"], "a");
  EXPECT_EQ(relu.applied_op_uuids, (std::vector<std::string>{"o1", "o2"}));
  EXPECT_EQ(relu.revision, 50u);  // the larger one
  relu.revision = 3;
  charger_fichier_etat(relu, chemin, kDebut);
  EXPECT_EQ(relu.revision, 42u);
}

TEST(FichierEtat, FichierIllisibleIgnore) {
  test::DossierTemporaire dossier;
  auto chemin = dossier.chemin() / "wifi_state.json";
  WifiState etat;
  etat.sessions = Json::array({session("a", kDebut, kDebut + 10)});
  etat.revision = 7;
  // A truncated object, a top-level array and 1000 nested brackets are each ignored as a whole,
  // leaving the state untouched.
  for (const std::string& contenu : {std::string("{tronqué"), std::string("[]"), std::string(1000, '[')}) {
    std::ofstream(chemin) << contenu;
    charger_fichier_etat(etat, chemin, kDebut);
    EXPECT_EQ(etat.sessions.size(), 1u);
    EXPECT_EQ(etat.revision, 7u);
  }
  // A valid object with wrong-typed fields: a non-array sessions clears the sessions, only string
  // op uuids are kept, and a negative revision is ignored.
  std::ofstream(chemin) << R"({"sessions":"x","applied_op_uuids":[1,"o",null],"revision":-3})";
  charger_fichier_etat(etat, chemin, kDebut);
  EXPECT_TRUE(etat.sessions.empty());
  EXPECT_EQ(etat.applied_op_uuids, std::vector<std::string>{"o"});
  EXPECT_EQ(etat.revision, 7u);
  // A missing file leaves the state as it was.
  charger_fichier_etat(etat, dossier.chemin() / "absent.json", kDebut);
  EXPECT_EQ(etat.applied_op_uuids, std::vector<std::string>{"o"});
}

TEST(FichierEtat, CheminSelonLePaquet) {
  // DossierDonnees is a callable that returns the data folder, or nothing when there is none.
  DossierDonnees dossier = [] { return std::optional<std::filesystem::path>("/d"); };
  EXPECT_EQ(chemin_fichier_etat(dossier, "com.zephal.trelmo"), "/d/ZEPHAL/com.zephal.trelmo/wifi_state.json");
  // Path characters in the package are replaced, so "../../etc" becomes one folder name,
  // "_.._etc", under ZEPHAL.
  EXPECT_EQ(chemin_fichier_etat(dossier, "../../etc"), "/d/ZEPHAL/_.._etc/wifi_state.json");
  // An empty package name falls back to com.zephal.trelmo.
  EXPECT_EQ(chemin_fichier_etat(dossier, ""), "/d/ZEPHAL/com.zephal.trelmo/wifi_state.json");
  // With no data folder the result is empty, so there is no path to write to.
  EXPECT_FALSE(chemin_fichier_etat([] { return std::optional<std::filesystem::path>(); }, "x"));
}

}  // namespace
}  // namespace zephal::lan
