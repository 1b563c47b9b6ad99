// What the main device publishes takes effect at once over real sockets,
// whatever the host holds queued: cancelled invitations stop opening,
// deactivated accounts stop writing and logging in, and a login opens only its
// own account's invitation.
#include "banc_serveur.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;

class Revocation : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsWifi options = options_de_test(dossier.chemin());
    options.horloge = [] { return kDebut; };
    runtime = creer_wifi_runtime(std::move(options));
    auto statut = demarrer_serveur_wifi(*runtime, kPortDeTest + 300, serialiser_json(snapshot_type()));
    ASSERT_TRUE(statut) << statut.error();
    port = port_du_statut(*statut);
  }

  ReponseBrute login(Json corps) { return requete(port, "POST", "/api/wifi/login", serialiser_json(corps)); }
  std::string jeton(Json corps) { return login(std::move(corps)).json().value("token", ""); }
  ReponseBrute rejoindre(const std::string& code) {
    return requete(port, "POST", "/api/wifi/rejoindre", serialiser_json(Json{{"code", code}}));
  }
  ReponseBrute muter(const std::string& session, const std::string& id) {
    Json corps{{"type", "upsert"}, {"table", "voyages_projets"}, {"op_uuid", "op-" + id}, {"record", {{"id", id}}}};
    return requete(port, "POST", "/api/wifi/mutate", serialiser_json(corps), session);
  }
  // The main device publishes its snapshot with one change made to it.
  template <typename Changement>
  void publier(Changement changement) {
    Json snapshot = snapshot_type();
    changement(snapshot);
    ASSERT_TRUE(maj_snapshot_wifi(*runtime, serialiser_json(snapshot)));
  }
  Json tirer() { return Json::parse(tirer_mutations_wifi(*runtime)->get<std::string>()); }

  static Json& compte_de(Json& comptes, std::string_view id) {
    for (Json& c : comptes) {
      if (c["id"] == id) return c;
    }
    throw std::runtime_error("compte absent");
  }

  DossierTemporaire dossier;
  std::shared_ptr<WifiRuntime> runtime;
  std::uint16_t port = 0;
};

const Json kAgent{{"identifiant", "agent.terrain"}, {"pin_hash_hex", "aaaac1"}, {"mot_de_passe_hash_hex", "bbbbc1"}};
const Json kPremierAcces{{"identifiant", "nouveau"},       {"pin_hash_hex", "aaaac6"},       {"nouveau_sel_hex", "5e1"},
                         {"nouveau_pin_hash_hex", "9119"}, {"nouveau_mdp_hash_hex", "3d93"}, {"code_invite", "111111"}};

TEST_F(Revocation, InvitationAnnuleeApresUneArrivee) {
  ASSERT_EQ(rejoindre("111111").code, 200);
  // Published again unchanged before the pull: the reservation stays.
  publier([](Json&) {});
  EXPECT_EQ(tirer()["invitations_maj"][0]["statut"], "reservee");

  publier([](Json& s) { s["invitations"][0]["statut"] = "annulee"; });
  ReponseBrute r = rejoindre("111111");
  EXPECT_EQ(r.code, 400);
  EXPECT_EQ(r.json()["erreur"], "Cette invitation a été annulée.");
  ReponseBrute connexion = login(kPremierAcces);
  EXPECT_EQ(connexion.code, 400);
  EXPECT_EQ(connexion.json()["erreur"], "Cette invitation a été annulée.");
  // Nothing changed: the account is still at its first access.
  publier([](Json& s) { s["invitations"][0]["statut"] = "annulee"; });
  EXPECT_EQ(login(Json{{"identifiant", "nouveau"}, {"pin_hash_hex", "9119"}}).code, 401);
}

TEST_F(Revocation, PremierAccesDUnAutrePuisDesactivation) {
  std::string agent = jeton(kAgent);
  ASSERT_FALSE(agent.empty());
  ASSERT_EQ(login(kPremierAcces).code, 200);
  // The main device has not pulled the first access yet when it deactivates the agent.
  publier([](Json& s) { compte_de(s["comptes"], "c1")["actif"] = false; });

  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", "", agent).json()["erreur"],
            "Session révoquée par le Propriétaire.");
  EXPECT_EQ(muter(agent, "v9").code, 401);
  EXPECT_EQ(login(kAgent).code, 403);
  // The first access made on the host is kept, and only that account changed.
  EXPECT_EQ(login(Json{{"identifiant", "nouveau"}, {"pin_hash_hex", "9119"}, {"mot_de_passe_hash_hex", "3d93"}}).code,
            200);
  Json tire = tirer();
  ASSERT_TRUE(tire["comptes_maj"].is_array());
  EXPECT_EQ(compte_de(tire["comptes_maj"], "c6")["pin_hash_hex"], "9119");
  EXPECT_EQ(compte_de(tire["comptes_maj"], "c1")["actif"], false);

  // Once the main device publishes the new credentials, or resets the account, its version stands.
  publier([](Json& s) {
    Json& nouveau = compte_de(s["comptes"], "c6");
    nouveau["sel_hex"] = "01";
    nouveau["premier_acces"] = true;
  });
  EXPECT_EQ(login(Json{{"identifiant", "nouveau"}, {"pin_hash_hex", "9119"}, {"mot_de_passe_hash_hex", "3d93"}}).code,
            401);
}

TEST_F(Revocation, DesactivationAvecUneModificationEnAttente) {
  std::string gest = jeton(Json{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac2"}});
  ASSERT_EQ(muter(gest, "v7").code, 200);
  publier([](Json& s) { compte_de(s["comptes"], "c2")["actif"] = false; });

  EXPECT_EQ(muter(gest, "v8").code, 401);
  EXPECT_EQ(login(Json{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac2"}}).code, 403);
  // The change made before is still queued for the main device, and only it.
  Json tire = tirer();
  ASSERT_EQ(tire["mutations"].size(), 1u);
  EXPECT_EQ(tire["mutations"][0]["record"]["id"], "v7");

  // A deleted account: the same.
  std::string lecteur = jeton(Json{{"identifiant", "lecteur"}, {"pin_hash_hex", "aaaac3"}});
  publier([](Json& s) { s["comptes"].erase(3); });
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", "", lecteur).code, 401);
}

TEST_F(Revocation, UnCodeDInvitationNOuvreQueLeCompteInvite) {
  // A reader logs in with the code made for "nouveau": refused like a wrong
  // code, and the invitation stays open for its invitee.
  Json autre{{"identifiant", "lecteur"}, {"pin_hash_hex", "aaaac3"}, {"code_invite", "111111"}};
  ReponseBrute r = login(autre);
  EXPECT_EQ(r.code, 404);
  EXPECT_EQ(r.json()["erreur"], "Code d'invitation introuvable sur l'appareil maître.");
  EXPECT_EQ(rejoindre("111111").code, 200);
  EXPECT_EQ(login(kPremierAcces).code, 200);
  EXPECT_EQ(tirer()["invitations_maj"][0]["statut"], "consommee");

  // Guessing codes through login meets the join-code back-off.
  for (int i = 0; i < 4; ++i) {
    autre["code_invite"] = std::to_string(300'000 + i);
    EXPECT_EQ(login(autre).code, 404);
  }
  ReponseBrute bloque = login(autre);
  EXPECT_EQ(bloque.code, 401);
  EXPECT_TRUE(bloque.json()["erreur"].get<std::string>().starts_with("Trop de tentatives échouées")) << bloque.corps;
}

}  // namespace
}  // namespace zephal::lan
