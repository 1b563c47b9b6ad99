// Partial publications of the main device: what changed since its last one.
#include "lan/publication_delta.h"

#include <gtest/gtest.h>

#include "banc_api.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using test::BancApi;

Json voyage(std::string id, std::string destination) {
  return Json{{"id", id}, {"version_enregistrement", 1}, {"destination", destination}};
}

// Publishes a full snapshot with v1 and v2 in voyages_projets and s1 in sante_bagages; the tests
// below expect revision 1 after it.
class Delta : public ::testing::Test {
 protected:
  Delta() {
    Json snapshot = test::snapshot_type();
    snapshot["tables"]["voyages_projets"] = Json::array({voyage("v1", "Dakar"), voyage("v2", "Lomé")});
    snapshot["tables"]["sante_bagages"] = Json::array({Json{{"id", "s1"}}});
    banc.publier(snapshot);
  }

  // Takes the shared lock as the server would, then applies the delta straight to the shared
  // state.
  std::expected<void, std::string> appliquer(Json delta) {
    std::lock_guard verrou(banc.partage->verrou);
    return appliquer_delta(banc.partage->etat, delta);
  }

  Json table(const std::string& nom) { return banc.etat().tables[nom]; }

  BancApi banc;
};

TEST_F(Delta, RemplaceAjouteEtRetireSeulementCeQuIlNomme) {
  Json tombstones = Json::array({Json{{"table", "voyages_projets"}, {"id", "v2"}}});
  // The delta replaces v1, adds v3 and removes v2. The deletion listed under "absente" does
  // nothing and does not create that table.
  ASSERT_TRUE(
      appliquer(Json{{"base_revision", 1},
                     {"fiches", {{"voyages_projets", Json::array({voyage("v1", "Abidjan"), voyage("v3", "Accra")})}}},
                     {"supprimees", {{"voyages_projets", Json::array({"v2"})}, {"absente", Json::array({"x"})}}},
                     {"tombstones", tombstones},
                     {"structure", Json{{"nomOrganisme", "Kivu Voyages"}}}}));
  // v1 is replaced where it stood and v3 is added after it.
  EXPECT_EQ(table("voyages_projets"), Json::array({voyage("v1", "Abidjan"), voyage("v3", "Accra")}));
  EXPECT_EQ(table("sante_bagages"), Json::array({Json{{"id", "s1"}}}));  // untouched
  WifiState etat = banc.etat();
  EXPECT_EQ(etat.tombstones, tombstones);
  EXPECT_EQ(etat.structure["nomOrganisme"], "Kivu Voyages");
  EXPECT_EQ(etat.comptes, test::snapshot_type()["comptes"]);  // absent: kept
  EXPECT_FALSE(etat.tables.contains("absente"));
  // The revision goes from 1 to 2 and revision_publiee follows it, so the next delta must name
  // base 2.
  EXPECT_EQ(etat.revision, 2u);
  EXPECT_EQ(etat.revision_publiee, 2u);

  // A whole table replaced, as a snapshot does; the next delta starts from 2.
  ASSERT_TRUE(appliquer(Json{{"base_revision", 2}, {"tables", {{"sante_bagages", Json::array()}}}}));
  EXPECT_EQ(table("sante_bagages"), Json::array());
  EXPECT_EQ(banc.etat().revision, 3u);
}

TEST_F(Delta, LesModificationsEnAttenteDesCollaborateursRestentVisibles) {
  std::string jeton = banc.connecter("gest", "aaaac2");
  auto muter = [&](Json corps) { return banc.appeler("POST", "/api/wifi/mutate", corps, jeton).code; };
  // These two collaborator changes raise the revision from 1 to 3.
  ASSERT_EQ(muter(Json{{"type", "upsert"},
                       {"table", "voyages_projets"},
                       {"op_uuid", "u1"},
                       {"record", Json{{"id", "v1"}, {"destination", "Bamako"}}}}),
            200);
  ASSERT_EQ(muter(Json{{"type", "delete"}, {"table", "sante_bagages"}, {"op_uuid", "d1"}, {"id", "s1"}}), 200);
  EXPECT_EQ(banc.etat().revision, 3u);

  // The main device has not pulled yet and republishes v1 and s1 (a change of its own):
  // the queued changes are replayed on them, as after a full snapshot.
  ASSERT_TRUE(appliquer(Json{{"base_revision", 1},
                             {"fiches",
                              {{"voyages_projets", Json::array({voyage("v1", "Dakar (maître)")})},
                               {"sante_bagages", Json::array({Json{{"id", "s1"}, {"note", "maître"}}})}}}}));
  Json v1 = table("voyages_projets")[0];
  EXPECT_EQ(v1["destination"], "Bamako");
  EXPECT_EQ(v1["op_uuid"], "u1");
  // The queued delete of s1 is replayed, so the republished s1 does not come back.
  EXPECT_EQ(table("sante_bagages"), Json::array());
  // The delta itself adds a single step to the revision, from 3 to 4.
  EXPECT_EQ(banc.etat().revision, 4u);
}

TEST_F(Delta, RefuseSansRienChangerCeQuiNePartPasDeLaDernierePublication) {
  WifiState avant = banc.etat();
  // Each case expects its exact error message.
  struct {
    Json delta;
    std::string debut_erreur;
  } cas[] = {
      {Json{{"base_revision", 0}, {"fiches", {{"sante_bagages", Json::array({Json{{"id", "s9"}}})}}}},
       "Publication partielle refusée : elle part de la révision 0, la dernière publication a donné la révision 1."},
      {Json{{"fiches", Json::object()}}, "Publication partielle invalide : « base_revision » manque."},
      {Json{{"base_revision", "1"}}, "Publication partielle invalide : « base_revision » manque."},
      {Json::array(), "Publication partielle invalide : un objet JSON est attendu."},
      {Json{{"base_revision", 1}, {"fiches", {{"sante_bagages", Json{{"id", "s9"}}}}}},
       "Publication partielle invalide : « fiches » doit associer à chaque table une liste."},
      {Json{{"base_revision", 1}, {"supprimees", Json::array({"s1"})}},
       "Publication partielle invalide : « supprimees » doit associer à chaque table une liste."},
      // A valid first part does not get applied when a later one is wrong.
      {Json{{"base_revision", 1},
            {"structure", Json{{"nomOrganisme", "X"}}},
            {"fiches",
             {{"voyages_projets", Json::array({voyage("v9", "Oslo")})},
              {"sante_bagages", Json::array({Json{{"nom", "sans id"}}})}}}},
       "Publication partielle invalide : fiche sans identifiant."},
  };
  // Every case runs on the same fixture state, which the checks below confirm was never changed.
  for (const auto& c : cas) {
    auto r = appliquer(c.delta);
    ASSERT_FALSE(r) << c.delta;
    EXPECT_EQ(r.error(), c.debut_erreur) << c.delta;
  }
  WifiState apres = banc.etat();
  EXPECT_EQ(apres.tables, avant.tables);
  EXPECT_EQ(apres.structure, avant.structure);
  EXPECT_EQ(apres.revision, avant.revision);
}

// A new WifiState has never received a full publication, so even a delta with base 0 is refused.
TEST(DeltaSansPublication, RefuseAvantLaPremierePublicationComplete) {
  WifiState etat;
  auto r = appliquer_delta(etat, Json{{"base_revision", 0}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Publication partielle refusée : aucune publication complète n'a encore été reçue.");
}

}  // namespace
}  // namespace zephal::lan
