// Reading the snapshot and submitting changes.
#include <gtest/gtest.h>

#include "banc_api.h"
#include "lan/routes_internes.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using test::BancApi;
using test::kDebut;

// ISO form of kDebut, the fixed clock value, as the host writes it into the timestamps it sets.
constexpr std::string_view kMaintenantIso = "2023-11-14T22:13:20.000Z";  // kDebut

// Fixture that publishes the typical snapshot and opens two sessions: an operator (agent.terrain,
// with password) who may write but not delete, and gest, who may delete.
class RoutesDonnees : public ::testing::Test {
 protected:
  RoutesDonnees() {
    banc.publier(test::snapshot_type());
    operateur = banc.connecter("agent.terrain", "aaaac1", "bbbbc1");
    gestionnaire = banc.connecter("gest", "aaaac2");
  }

  test::ReponseLue muter(const std::string& jeton, Json corps) {
    return banc.appeler("POST", "/api/wifi/mutate", corps, jeton);
  }

  // base_version is added only when a base is given, so a null base means an upsert with no base
  // at all.
  static Json upsert(std::string op, Json record, Json base = nullptr) {
    Json corps{{"type", "upsert"}, {"table", "voyages_projets"}, {"op_uuid", op}, {"record", record}};
    if (!base.is_null()) corps["base_version"] = base;
    return corps;
  }

  // Returns a copy of the stored record with that id from the host state, or null when none
  // matches.
  Json stocke(const std::string& id) {
    Json table = banc.etat().tables["voyages_projets"];
    for (const Json& r : table) {
      if (r["id"] == id) return r;
    }
    return nullptr;
  }

  BancApi banc;
  std::string operateur;
  std::string gestionnaire;
};

TEST_F(RoutesDonnees, Snapshot) {
  auto r = banc.appeler("GET", "/api/wifi/snapshot", {}, operateur);
  ASSERT_EQ(r.code, 200);
  Json snapshot = test::snapshot_type();
  EXPECT_EQ(r.json["ok"], true);
  EXPECT_EQ(r.json["revision"], 1);
  EXPECT_EQ(r.json["structure"], snapshot["structure"]);
  EXPECT_EQ(r.json["compte"]["identifiant"], "Agent.Terrain");
  // The reader's own account is served in its public view, without secret hashes.
  EXPECT_FALSE(r.json["compte"].contains("pin_hash_hex"));
  EXPECT_EQ(r.json["tables"], snapshot["tables"]);
  EXPECT_EQ(r.json["tombstones"], Json::array());
}

// Two readers at the same revision get different bytes only in their "compte" part.
TEST_F(RoutesDonnees, SnapshotServiDepuisLeCacheDeLaRevision) {
  auto lire = [&](const std::string& jeton) {
    ReponseHttp r = banc.brut("GET", "/api/wifi/snapshot", "", jeton);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.type, kTypeJson);
    return r.corps;
  };
  // The bytes of the whole document serialised at once, the reader's account included.
  auto attendu = [&](const std::string& identifiant) {
    WifiState etat = banc.etat();
    Json compte;
    for (const Json& c : etat.comptes) {
      if (c["identifiant"] == identifiant) compte = vue_publique(c);
    }
    Json document = Json::object();
    document["ok"] = true;
    document["revision"] = etat.revision;
    document["structure"] = etat.structure;
    document["compte"] = compte;
    document["tables"] = etat.tables;
    document["tombstones"] = etat.tombstones;
    return serialiser_json(document);
  };
  EXPECT_EQ(lire(operateur), attendu("Agent.Terrain"));
  EXPECT_EQ(lire(gestionnaire), attendu("gest"));  // same revision, another account

  // Every change of the data raises the revision, and the next read follows it.
  ASSERT_EQ(muter(gestionnaire, upsert("op-n", Json{{"id", "v-neuf"}})).code, 200);
  EXPECT_EQ(lire(operateur), attendu("Agent.Terrain"));
  ASSERT_EQ(
      muter(gestionnaire, Json{{"type", "delete"}, {"table", "voyages_projets"}, {"op_uuid", "op-d"}, {"id", "v1"}})
          .code,
      200);
  EXPECT_EQ(lire(gestionnaire), attendu("gest"));
  Json snapshot = test::snapshot_type();
  snapshot["structure"]["nomOrganisme"] = "Autre nom";
  banc.publier(snapshot);
  std::string apres = lire(operateur);
  EXPECT_EQ(apres, attendu("Agent.Terrain"));
  EXPECT_NE(apres.find("Autre nom"), std::string::npos);
}

// Readers and accounts without a role cannot write; operators cannot delete; table and op_uuid
// must be strings; the type must be upsert or delete; record must be an object with a non-empty
// string id; a delete needs an id.
TEST_F(RoutesDonnees, RefusDeMutation) {
  std::string lecteur = banc.connecter("lecteur", "aaaac3");
  std::string sans_role = banc.connecter("sansrole", "aaaac4");
  struct {
    std::string jeton;
    Json corps;
    int code;
    std::string_view erreur;
  } cas[] = {
      {"", upsert("o1", Json{{"id", "x"}}), 401, "Jeton de session manquant."},
      {lecteur, upsert("o1", Json{{"id", "x"}}), 403, "Rôle Lecteur : accès strictement en lecture seule."},
      {sans_role, upsert("o1", Json{{"id", "x"}}), 403, "Rôle Lecteur : accès strictement en lecture seule."},
      {operateur, Json{{"type", "delete"}, {"table", "voyages_projets"}, {"op_uuid", "o1"}, {"id", "v1"}}, 403,
       "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
      {operateur, Json{{"type", "upsert"}, {"op_uuid", "o1"}}, 400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {operateur, Json{{"type", "upsert"}, {"table", "t"}, {"op_uuid", 5}}, 400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {operateur, Json{{"type", "patch"}, {"table", "voyages_projets"}, {"op_uuid", "o1"}}, 400,
       "Type de mutation inconnu."},
      {operateur, Json{{"table", "budget_voyage"}, {"op_uuid", "o1"}}, 400, "Type de mutation inconnu."},
      {operateur, Json{{"type", "upsert"}, {"table", "sante_bagages"}, {"op_uuid", "o1"}, {"record", "x"}}, 400,
       "Enregistrement manquant."},
      {operateur, upsert("o1", Json{{"id", ""}}), 400, "Identifiant d'enregistrement manquant."},
      {operateur, upsert("o1", Json{{"id", 12}}), 400, "Identifiant d'enregistrement manquant."},
      {gestionnaire, Json{{"type", "delete"}, {"table", "dossiers_visa"}, {"op_uuid", "o1"}}, 400,
       "Identifiant à supprimer manquant."},
  };
  for (const auto& c : cas) {
    auto r = muter(c.jeton, c.corps);
    EXPECT_EQ(r.code, c.code) << c.corps;
    EXPECT_EQ(r.json, (Json{{"ok", false}, {"erreur", c.erreur}})) << c.corps;
  }
  // No refusal raised the revision, queued a change, remembered an op_uuid or touched the tables.
  WifiState etat = banc.etat();
  EXPECT_EQ(etat.revision, 1u);
  EXPECT_TRUE(etat.mutations.empty());
  EXPECT_TRUE(etat.applied_op_uuids.empty());
  EXPECT_EQ(etat.tables, test::snapshot_type()["tables"]);
}

TEST_F(RoutesDonnees, UpsertVersionsEtConflits) {
  banc.avancer(0);
  // A new record starts at version 1 whatever it carries.
  auto nouveau = muter(operateur, upsert("o1", Json{{"id", "v2"}, {"version_enregistrement", 7}, {"x", 1}}));
  ASSERT_EQ(nouveau.code, 200);
  Json attendu{{"id", "v2"},           {"version_enregistrement", 1}, {"x", 1},
               {"op_uuid", "o1"},      {"cree_le", kMaintenantIso},   {"modifie_le", kMaintenantIso},
               {"est_exemple", false}, {"est_formation", false}};
  EXPECT_EQ(nouveau.json, (Json{{"ok", true}, {"record", attendu}, {"revision", 2}}));
  EXPECT_EQ(stocke("v2"), attendu);

  struct {
    std::string op;
    Json base;
    bool force;
    int code;
    Json version_apres;
  } cas[] = {
      {"o2", 3, false, 200, 4},      // stored at 3, based on 3: 4
      {"o3", 2, false, 409, 4},      // based on an older version: conflict
      {"o4", 2, true, 200, 5},       // forced: max(4, 2) + 1
      {"o5", 9, false, 200, 10},     // based on a newer version: 9 + 1
      {"o6", -1, false, 200, 11},    // a negative base does not count
      {"o7", "10", false, 200, 12},  // nor a text
      {"o8", nullptr, false, 200, 13},
  };
  for (const auto& c : cas) {
    Json corps = upsert(c.op, Json{{"id", "v1"}, {"destination", c.op}}, c.base);
    if (c.force) corps["force"] = true;
    auto r = muter(operateur, corps);
    EXPECT_EQ(r.code, c.code) << c.op;
    EXPECT_EQ(stocke("v1")["version_enregistrement"], c.version_apres) << c.op;
    // A conflict returns the current stored record and leaves the revision at 3 (o1 gave 2, o2
    // gave 3).
    if (c.code == 409) {
      EXPECT_EQ(r.json["ok"], false);
      EXPECT_EQ(r.json["conflit"], true);
      EXPECT_EQ(r.json["erreur"], "Conflit de version : cette fiche a été modifiée ailleurs.");
      EXPECT_EQ(r.json["current"], stocke("v1"));
      EXPECT_EQ(r.json["revision"], 3);
    }
  }
  Json v1 = stocke("v1");
  EXPECT_EQ(v1["cree_le"], "2023-01-01T00:00:00.000Z");  // kept from the stored record
  EXPECT_EQ(v1["destination"], "o8");
  WifiState etat = banc.etat();
  // Revision 8 is 1 plus the seven accepted operations; the conflicting o3 was neither queued nor
  // remembered as applied.
  EXPECT_EQ(etat.revision, 8u);
  ASSERT_EQ(etat.mutations.size(), 7u);
  EXPECT_EQ(etat.mutations[0], (Json{{"op_uuid", "o1"},
                                     {"type", "upsert"},
                                     {"table", "voyages_projets"},
                                     {"record", attendu},
                                     {"utilisateur", "Agent.Terrain"}}));
  // A change over a stored record carries that record, the base of the main device's merge.
  EXPECT_EQ(etat.mutations[1]["base"], test::snapshot_type()["tables"]["voyages_projets"][0]);
  EXPECT_EQ(etat.mutations[2]["base"]["destination"], "o2");
  EXPECT_EQ(etat.applied_op_uuids, (std::vector<std::string>{"o1", "o2", "o4", "o5", "o6", "o7", "o8"}));
}

TEST_F(RoutesDonnees, ChampsRemplacesPassentAuxMutationsFiltres) {
  const std::string long_nom(65, 'x');
  Json trop = Json::array();
  for (int i = 0; i < 70; ++i) trop.push_back(std::to_string(i) + "-c");
  struct {
    Json remplace;
    // Only non-empty string names of at most 64 characters are kept (the 65-character name is
    // dropped); a list left empty or a non-array value gives no "remplace".
    Json attendu;  // null: the queued change carries no "remplace"
  } cas[] = {
      {Json::array({"destination", "montant_attendu"}), Json::array({"destination", "montant_attendu"})},
      {Json::array({"", 3, nullptr, Json::object(), long_nom, "statut"}), Json::array({"statut"})},
      {Json::array({"", 3}), nullptr},
      {"destination", nullptr},
      {nullptr, nullptr},
  };
  // Each accepted upsert appends one queued change, so n is both the case index and the index of
  // its mutation.
  std::size_t n = 0;
  for (const auto& c : cas) {
    Json corps = upsert("r" + std::to_string(n), Json{{"id", "v1"}});
    if (!c.remplace.is_null()) corps["remplace"] = c.remplace;
    ASSERT_EQ(muter(operateur, corps).code, 200) << c.remplace;
    const Json mutation = banc.etat().mutations.at(n++);
    if (c.attendu.is_null()) {
      EXPECT_FALSE(mutation.contains("remplace")) << c.remplace;
    } else {
      EXPECT_EQ(mutation["remplace"], c.attendu) << c.remplace;
    }
  }
  Json corps = upsert("r-trop", Json{{"id", "v1"}});
  corps["remplace"] = trop;
  ASSERT_EQ(muter(operateur, corps).code, 200);
  // Of 70 names, only 64 are kept.
  EXPECT_EQ(banc.etat().mutations.back()["remplace"].size(), 64u);
}

// A stored version written as text counts as 1: base 0 conflicts, base 1 yields version 2, and the
// missing cree_le is set to the current time.
TEST_F(RoutesDonnees, VersionStockeeIllisibleCompteUn) {
  Json snapshot = test::snapshot_type();
  snapshot["tables"]["voyages_projets"][0]["version_enregistrement"] = "3";
  snapshot["tables"]["voyages_projets"][0].erase("cree_le");
  banc.publier(snapshot);
  EXPECT_EQ(muter(operateur, upsert("o1", Json{{"id", "v1"}}, 0)).code, 409);
  ASSERT_EQ(muter(operateur, upsert("o2", Json{{"id", "v1"}}, 1)).code, 200);
  EXPECT_EQ(stocke("v1")["version_enregistrement"], 2);
  EXPECT_EQ(stocke("v1")["cree_le"], kMaintenantIso);
}

TEST_F(RoutesDonnees, MemeOperationAppliqueeUneFois) {
  Json corps = upsert("op-unique", Json{{"id", "v9"}});
  // The same op_uuid sent again, even from another session, is not applied twice: the answer is
  // marked idempotent with the current revision, and nothing more is queued.
  EXPECT_EQ(muter(operateur, corps).json["revision"], 2);
  auto deuxieme = muter(gestionnaire, corps);
  EXPECT_EQ(deuxieme.code, 200);
  EXPECT_EQ(deuxieme.json, (Json{{"ok", true}, {"idempotent", true}, {"revision", 2}}));
  EXPECT_EQ(banc.etat().mutations.size(), 1u);
}

TEST_F(RoutesDonnees, SuppressionEtTombstones) {
  // A record created again after a deletion loses its tombstone.
  Json supprimer{{"type", "delete"}, {"table", "voyages_projets"}, {"op_uuid", "d1"}, {"id", "v1"}};
  // Deleting removes the record, records a tombstone with the time and the user, and queues a
  // delete change.
  auto r = muter(gestionnaire, supprimer);
  EXPECT_EQ(r.json, (Json{{"ok", true}, {"revision", 2}}));
  WifiState etat = banc.etat();
  EXPECT_EQ(etat.tables["voyages_projets"], Json::array());
  EXPECT_EQ(etat.tombstones, Json::parse(R"([{"table":"voyages_projets","id":"v1",
      "deleted_at":"2023-11-14T22:13:20.000Z","deleted_by":"gest"}])"));
  EXPECT_EQ(etat.mutations.back(), Json::parse(R"({"op_uuid":"d1","type":"delete","table":"voyages_projets",
      "id":"v1","utilisateur":"gest"})"));

  // Deleting what does not exist (even in a table that does not exist) still counts.
  auto absent =
      muter(gestionnaire, Json{{"type", "delete"}, {"table", "budget_voyage"}, {"op_uuid", "d2"}, {"id", "z"}});
  // Deleting an unknown id in an absent table still raises the revision and adds a tombstone, but
  // does not create the table.
  EXPECT_EQ(absent.json["revision"], 3);
  EXPECT_EQ(banc.etat().tombstones.size(), 2u);
  EXPECT_FALSE(banc.etat().tables.contains("budget_voyage"));

  // Writing v1 again drops its tombstone, leaving only the one for "z".
  ASSERT_EQ(muter(gestionnaire, upsert("u1", Json{{"id", "v1"}})).code, 200);
  EXPECT_EQ(banc.etat().tombstones.size(), 1u);
  EXPECT_EQ(banc.etat().tombstones[0]["id"], "z");
  // A second deletion of the same record leaves one tombstone.
  supprimer["op_uuid"] = "d3";
  muter(gestionnaire, supprimer);
  supprimer["op_uuid"] = "d4";
  muter(gestionnaire, supprimer);
  // Deleting v1 twice more leaves a single tombstone for it, so the count is 2 with "z".
  EXPECT_EQ(banc.etat().tombstones.size(), 2u);
}

TEST_F(RoutesDonnees, TableDeModuleAbsenteCreee) {
  Json corps{{"type", "upsert"}, {"table", "budget_voyage"}, {"op_uuid", "b1"}, {"record", Json{{"id", "b"}}}};
  ASSERT_EQ(muter(operateur, corps).code, 200);
  EXPECT_EQ(banc.etat().tables["budget_voyage"].size(), 1u);
}

// 1003 operations alternate between upserts and deletes; only the last 1000 op_uuids are kept, so
// op0 to op2 are dropped.
TEST_F(RoutesDonnees, MilleDernieresOperationsRetenues) {
  for (int i = 0; i < 1003; ++i) {
    Json corps =
        i % 2 == 0
            ? upsert("op" + std::to_string(i), Json{{"id", "r"}})
            : Json{{"type", "delete"}, {"table", "dossiers_visa"}, {"op_uuid", "op" + std::to_string(i)}, {"id", "r"}};
    ASSERT_EQ(muter(gestionnaire, corps).code, 200);
  }
  WifiState etat = banc.etat();
  ASSERT_EQ(etat.applied_op_uuids.size(), 1000u);
  EXPECT_EQ(etat.applied_op_uuids.front(), "op3");
  EXPECT_EQ(etat.applied_op_uuids.back(), "op1002");
}

TEST_F(RoutesDonnees, ChampsDeTypesInattendusSansPlantage) {
  Json valeurs[] = {nullptr, true, 3, -4, 1.5, "texte", Json::array({1}), Json::object(), std::string(100'000, 'x')};
  // Every mutation field is replaced in turn by each unexpected value, down to a string of 100'000
  // characters; the answer must stay a JSON object with status 200, 400 or 409.
  for (const char* cle : {"type", "table", "op_uuid", "record", "id", "base_version", "force"}) {
    for (const Json& valeur : valeurs) {
      Json corps = upsert("t-" + std::string(cle), Json{{"id", "v1"}}, 3);
      corps[cle] = valeur;
      auto r = muter(gestionnaire, corps);
      EXPECT_TRUE(r.code == 200 || r.code == 400 || r.code == 409) << cle << " " << valeur.dump().substr(0, 30);
      EXPECT_TRUE(r.json.is_object());
    }
  }
  for (const char* cle :
       {"identifiant", "pin_hash_hex", "mot_de_passe_hash_hex", "code_invite", "device_label", "nouveau_sel_hex"}) {
    for (const Json& valeur : valeurs) {
      Json corps{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac2"}};
      corps[cle] = valeur;
      EXPECT_TRUE(banc.appeler("POST", "/api/wifi/login", corps).json.is_object());
    }
  }
}

}  // namespace
}  // namespace zephal::lan
