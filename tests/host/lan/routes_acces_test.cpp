// Discovery, joining, salt, login, logout and the session rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "banc_api.h"
#include "lan/sessions.h"

namespace zephal::lan {
using namespace zephal::http;
namespace {

using test::BancApi;
using test::kDebut;

class RoutesAcces : public ::testing::Test {
 protected:
  RoutesAcces() { banc.publier(test::snapshot_type()); }

  // Copies the invitation list out of the host state and returns the entry whose code matches, or
  // null when none does, so a test can read the status the routes left behind.
  Json invitation(const std::string& code) {
    Json invitations = banc.etat().invitations;
    for (const Json& i : invitations) {
      if (i["code"] == code) return i;
    }
    return nullptr;
  }

  // Test bench with the typical snapshot published in the constructor, so every test starts from
  // the same accounts, invitations and revision 1.
  BancApi banc;
};

// Publishing a structure whose nomOrganisme is not a string makes the info route fall back to the
// default name "Mon Entreprise"; the first publication of the fixture gives revision 1.
TEST_F(RoutesAcces, Info) {
  auto r = banc.appeler("GET", "/api/wifi/info");
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.json, Json::parse(R"({"mode_principal":true,"app_nom":"ZEPHAL Trelmo Pro","app_version":"1.0.1",
                                    "structure_nom":"Voyages Kivu","revision":1})"));
  banc.publier(Json{{"structure", Json{{"nomOrganisme", 12}}}});
  EXPECT_EQ(banc.appeler("GET", "/api/wifi/info").json["structure_nom"], "Mon Entreprise");
}

// Every refusal answers exactly {ok:false, erreur}; a missing code and a numeric code are treated
// like an unknown code rather than as a malformed request.
TEST_F(RoutesAcces, RejoindreRefus) {
  struct {
    Json corps;
    int code;
    std::string_view erreur;
  } cas[] = {
      {Json{{"code", "999999"}}, 404, "Code d'invitation introuvable sur l'appareil maître."},
      {Json::object(), 404, "Code d'invitation introuvable sur l'appareil maître."},
      {Json{{"code", 111111}}, 404, "Code d'invitation introuvable sur l'appareil maître."},
      {Json{{"code", "222222"}}, 400, "Cette invitation a déjà été utilisée."},
      {Json{{"code", "333333"}}, 400, "Cette invitation a été annulée."},
      {Json{{"code", "444444"}}, 400,
       "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
      {Json{{"code", "555555"}}, 404, "Compte collaborateur associé introuvable."},
      {Json{{"code", "666666"}}, 403, "Ce compte collaborateur a été révoqué."},
  };
  for (const auto& c : cas) {
    auto r = banc.appeler("POST", "/api/wifi/rejoindre", c.corps);
    EXPECT_EQ(r.code, c.code) << c.corps;
    EXPECT_EQ(r.json, (Json{{"ok", false}, {"erreur", c.erreur}})) << c.corps;
  }
  // Meeting an expired invitation rewrites its status to "expiree" and flags the invitations as
  // modified, so the change is handed to the main device on its next pull.
  EXPECT_EQ(invitation("444444")["statut"], "expiree");
  EXPECT_TRUE(banc.etat().invitations_modifiees);
  // The same expired code again: the same answer.
  EXPECT_EQ(banc.appeler("POST", "/api/wifi/rejoindre", Json{{"code", "444444"}}).code, 400);
  // A body that is not JSON reaches the same path as a missing code and gets 404.
  EXPECT_EQ(banc.brut("POST", "/api/wifi/rejoindre", "pas du json").code, 404);
}

// Joining trims the spaces around the code, answers with the account's public data (salt, whether
// a password exists, first access) and only reserves the invitation; consuming it is left to the
// login.
TEST_F(RoutesAcces, RejoindreReserveLInvitation) {
  auto r = banc.appeler("POST", "/api/wifi/rejoindre", Json{{"code", " 111111 "}, {"device_label", "x"}});
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.json, Json::parse(R"({"ok":true,"identifiant":"nouveau","nom_complet":"Nom de nouveau",
      "role":"operateur","sel_hex":"5e15c6","a_mot_de_passe":false,"premier_acces":true})"));
  EXPECT_EQ(invitation("111111")["statut"], "reservee");
  EXPECT_TRUE(banc.etat().invitations_modifiees);

  // An invitation may name its account by identifier only, in any case.
  auto parIdentifiant = banc.appeler("POST", "/api/wifi/rejoindre", Json{{"code", "777777"}});
  // The invitation names its account by identifier in another case; the answer carries the
  // spelling stored on the account.
  EXPECT_EQ(parIdentifiant.json["identifiant"], "Agent.Terrain");
  EXPECT_EQ(parIdentifiant.json["a_mot_de_passe"], true);
}

TEST_F(RoutesAcces, Sel) {
  // Unknown parameters are ignored, %20 is decoded and then trimmed, the match ignores case, and
  // the first identifiant wins: the salt returned is agent.terrain's, not gest's.
  auto r = banc.appeler("GET", "/api/wifi/salt?x=1&identifiant=%20Agent.Terrain%20&identifiant=gest");
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.json, Json::parse(R"({"ok":true,"sel_hex":"5e15c1","a_mot_de_passe":true,"premier_acces":false})"));
  // A plus sign does not make "agent terrain" match "agent.terrain", and the parameter
  // "identifiants" is never read as "identifiant".
  EXPECT_EQ(banc.appeler("GET", "/api/wifi/salt?identifiant=agent+terrain").code, 404);
  EXPECT_EQ(banc.appeler("GET", "/api/wifi/salt?identifiants=gest").code, 404);
  auto absent = banc.appeler("GET", "/api/wifi/salt");
  EXPECT_EQ(absent.code, 404);
  EXPECT_EQ(absent.json["erreur"], "Identifiant collaborateur introuvable sur l'appareil maître.");
  // An inactive account is already refused at the salt step, with 403 rather than 404.
  auto inactif = banc.appeler("GET", "/api/wifi/salt?identifiant=INACTIF");
  EXPECT_EQ(inactif.code, 403);
  EXPECT_EQ(inactif.json["erreur"], "Ce compte a été révoqué par le Propriétaire.");
}

// A missing PIN, a numeric PIN, a PIN hash one character short and a wrong PIN all get the same
// message; an account with a password needs the right one; a first access must supply both a new
// PIN and a new password.
TEST_F(RoutesAcces, ConnexionRefus) {
  struct {
    Json corps;
    int code;
    std::string_view erreur;
  } cas[] = {
      {Json{{"identifiant", "inconnu"}, {"pin_hash_hex", "aaaac0"}}, 401,
       "Identifiant introuvable sur l'appareil maître."},
      {Json{{"identifiant", "inactif"}, {"pin_hash_hex", "aaaac5"}}, 403,
       "Ce compte collaborateur a été révoqué par le Propriétaire."},
      {Json{{"identifiant", "gest"}}, 401, "Code PIN incorrect."},
      {Json{{"identifiant", "gest"}, {"pin_hash_hex", 1234}}, 401, "Code PIN incorrect."},
      {Json{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac"}}, 401, "Code PIN incorrect."},
      {Json{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac0"}}, 401, "Code PIN incorrect."},
      {Json{{"identifiant", "agent.terrain"}, {"pin_hash_hex", "aaaac1"}}, 401, "Mot de passe incorrect."},
      {Json{{"identifiant", "agent.terrain"}, {"pin_hash_hex", "aaaac1"}, {"mot_de_passe_hash_hex", "bbbbc2"}}, 401,
       "Mot de passe incorrect."},
      {Json{{"identifiant", "nouveau"},
            {"pin_hash_hex", "aaaac6"},
            {"nouveau_sel_hex", "01"},
            {"nouveau_pin_hash_hex", "02"}},
       400,
       "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau "
       "PIN à 6 chiffres."},
  };
  for (const auto& c : cas) {
    auto r = banc.appeler("POST", "/api/wifi/login", c.corps);
    EXPECT_EQ(r.code, c.code) << c.corps;
    EXPECT_EQ(r.json, (Json{{"ok", false}, {"erreur", c.erreur}})) << c.corps;
  }
  // None of the refused logins opened a session or changed an account.
  EXPECT_TRUE(banc.etat().sessions.empty());
  EXPECT_FALSE(banc.etat().comptes_modifies);
}

// The identifier is trimmed and matched without case, the invitation code is trimmed too, and the
// 100-character device label is cut down to 80.
TEST_F(RoutesAcces, ConnexionOuvreUneSession) {
  auto r = banc.appeler("POST", "/api/wifi/login",
                        Json{{"identifiant", " AGENT.terrain "},
                             {"pin_hash_hex", "aaaac1"},
                             {"mot_de_passe_hash_hex", "bbbbc1"},
                             {"code_invite", " 777777 "},
                             {"device_label", std::string(100, 'x')}});
  ASSERT_EQ(r.code, 200) << r.json;
  std::string jeton = r.json["token"];
  EXPECT_EQ(jeton.size(), 64u);
  EXPECT_EQ(jeton.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The account in the answer is the stored one without its salt, PIN hash and password hash.
  Json attendu_compte = test::compte("c1", "Agent.Terrain", "operateur");
  attendu_compte.erase("sel_hex");
  attendu_compte.erase("pin_hash_hex");
  attendu_compte.erase("mot_de_passe_hash_hex");
  EXPECT_EQ(r.json["compte"], attendu_compte);
  EXPECT_EQ(r.json["structure"], (Json{{"nomOrganisme", "Voyages Kivu"}}));
  EXPECT_EQ(r.json["revision"], 1);
  EXPECT_EQ(invitation("777777")["statut"], "consommee");

  // Only the token's SHA-256 is kept, in memory and in the state file.
  WifiState etat = banc.etat();
  ASSERT_EQ(etat.sessions.size(), 1u);
  const Json& session = etat.sessions[0];
  EXPECT_EQ(session["token"], sha256_hex(jeton));
  EXPECT_EQ(session["compte_id"], "c1");
  EXPECT_EQ(session["identifiant"], "Agent.Terrain");
  EXPECT_EQ(session["role"], "operateur");
  EXPECT_EQ(session["device_label"], std::string(80, 'x'));
  EXPECT_EQ(session["cree_le_ms"], kDebut);
  EXPECT_EQ(session["derniere_activite_ms"], kDebut);
  // A session expires 86'400'000 ms, that is 24 hours, after its creation, whatever its activity.
  EXPECT_EQ(session["expire_le_ms"], kDebut + 86'400'000);
  EXPECT_EQ(session["revoquee"], false);
  // The state file is read raw so the test can check that the clear token never reaches disk while
  // its hash does.
  std::ifstream fichier(banc.fichier_etat());
  std::stringstream contenu;
  contenu << fichier.rdbuf();
  EXPECT_EQ(contenu.str().find(jeton), std::string::npos);
  EXPECT_NE(contenu.str().find(sha256_hex(jeton)), std::string::npos);

  // An account without password logs in with its PIN alone; no label: the default.
  auto gest = banc.appeler("POST", "/api/wifi/login", Json{{"identifiant", "gest"}, {"pin_hash_hex", "aaaac2"}});
  EXPECT_EQ(gest.code, 200);
  // The second session is the gest one, and with no device_label it gets the default label.
  EXPECT_EQ(banc.etat().sessions[1]["device_label"], "Appareil collaborateur");
}

// A first access replaces the salt, PIN hash and password hash with the new values and clears
// premier_acces.
TEST_F(RoutesAcces, PremierAccesPersonnaliseLeCompte) {
  auto r = banc.appeler("POST", "/api/wifi/login",
                        Json{{"identifiant", "nouveau"},
                             {"pin_hash_hex", "aaaac6"},
                             {"nouveau_sel_hex", "5e1"},
                             {"nouveau_pin_hash_hex", "9119"},
                             {"nouveau_mdp_hash_hex", "3d93"}});
  ASSERT_EQ(r.code, 200);
  EXPECT_EQ(r.json["compte"]["premier_acces"], false);
  WifiState etat = banc.etat();
  // comptes_modifies marks the new credentials for the main device's next pull.
  EXPECT_TRUE(etat.comptes_modifies);
  const Json& compte = etat.comptes[6];
  EXPECT_EQ(compte["sel_hex"], "5e1");
  EXPECT_EQ(compte["pin_hash_hex"], "9119");
  EXPECT_EQ(compte["mot_de_passe_hash_hex"], "3d93");
  // The old credentials no longer open a session; the new ones do.
  EXPECT_EQ(banc.connecter("nouveau", "aaaac6"), "");
  EXPECT_NE(banc.connecter("nouveau", "9119", "3d93"), "");
}

// Failures are counted per identifier without regard to case: after five wrong PINs on "gest",
// "GEST" is blocked for 30 seconds even with the right PIN.
TEST_F(RoutesAcces, ConnexionsLimiteesParIdentifiant) {
  auto essayer = [&](const std::string& identifiant, const std::string& pin) {
    return banc.appeler("POST", "/api/wifi/login", Json{{"identifiant", identifiant}, {"pin_hash_hex", pin}});
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(essayer("gest", "faux").json["erreur"], "Code PIN incorrect.");
  auto bloque = essayer("GEST", "aaaac2");
  EXPECT_EQ(bloque.code, 401);
  EXPECT_EQ(bloque.json["erreur"], "Trop de tentatives échouées : réessayez dans 30 secondes.");
  EXPECT_EQ(essayer("lecteur", "aaaac3").code, 200);  // another identifier is not affected

  // After 29'001 ms the remaining 999 ms is shown rounded up, as 1 second.
  banc.avancer(29'001);
  EXPECT_EQ(essayer("gest", "aaaac2").json["erreur"], "Trop de tentatives échouées : réessayez dans 1 secondes.");
  // The full 30 seconds have now passed; the count is not cleared by waiting, so a sixth failure
  // doubles the block to 60 seconds.
  banc.avancer(1'000);
  // One more failure after the pause doubles it.
  EXPECT_EQ(essayer("gest", "faux").json["erreur"], "Code PIN incorrect.");
  EXPECT_EQ(essayer("gest", "aaaac2").json["erreur"], "Trop de tentatives échouées : réessayez dans 60 secondes.");
  banc.avancer(60'000);
  // A success clears the count, so the four failures that follow stay under the threshold of five
  // and the right PIN still passes.
  EXPECT_EQ(essayer("gest", "aaaac2").code, 200);  // a success resets the count
  for (int i = 0; i < 4; ++i) essayer("gest", "faux");
  EXPECT_EQ(essayer("gest", "aaaac2").code, 200);
}

TEST_F(RoutesAcces, BlocageBorneAQuinzeMinutes) {
  // The block doubles with each failure but is capped at 900'000 ms, that is 15 minutes, however
  // many failures pile up.
  EchecsConnexion echecs;
  for (int i = 0; i < 40; ++i) noter_echec_connexion(echecs, kDebut);
  EXPECT_EQ(attente_connexion(echecs, kDebut), 900'000u);
}

// Logging out with an unknown token still answers ok and leaves the real session alive; logging
// out with the real token revokes it.
TEST_F(RoutesAcces, DeconnexionRevoqueLaSession) {
  std::string jeton = banc.connecter("gest", "aaaac2");
  EXPECT_EQ(banc.appeler("POST", "/api/wifi/logout", Json::object(), "autre").json, (Json{{"ok", true}}));
  EXPECT_EQ(banc.appeler("GET", "/api/wifi/snapshot", {}, jeton).code, 200);
  EXPECT_EQ(banc.appeler("POST", "/api/wifi/logout", Json::object(), jeton).json, (Json{{"ok", true}}));
  auto r = banc.appeler("GET", "/api/wifi/snapshot", {}, jeton);
  EXPECT_EQ(r.code, 401);
  EXPECT_EQ(r.json["erreur"], "Session révoquée par le Propriétaire.");
  // Logging out without any token is accepted as well.
  EXPECT_EQ(banc.appeler("POST", "/api/wifi/logout").code, 200);  // without a token
}

TEST_F(RoutesAcces, ControleDeSession) {
  auto refus = [&](const std::string& jeton) {
    return banc.appeler("GET", "/api/wifi/snapshot", {}, jeton).json["erreur"].get<std::string>();
  };
  EXPECT_EQ(refus(""), "Jeton de session manquant.");
  EXPECT_EQ(refus("inconnu"), "Session inconnue ou expirée.");

  // Used every 4 minutes, a session lives 24 hours, then expires for good.
  std::string jeton = banc.connecter("gest", "aaaac2");
  // 359 × 240'000 ms is 86'160'000 ms, under 24 hours, and each gap stays under the 5-minute idle
  // limit; one more step of 240'001 ms gives 86'400'001 ms, just past the maximum.
  for (int i = 0; i < 359; ++i) {
    banc.avancer(240'000);
    ASSERT_EQ(banc.appeler("GET", "/api/wifi/snapshot", {}, jeton).code, 200) << i;
  }
  banc.avancer(240'001);
  EXPECT_EQ(refus(jeton), "Session expirée (durée maximale de 24 heures atteinte).");
  // The first refusal marks the session revoked, so every later request gets the revoked message
  // instead of the expiry reason.
  EXPECT_EQ(refus(jeton), "Session révoquée par le Propriétaire.");

  // 5 minutes and 1 second without a request: revoked, even if the next comes at once.
  std::string inactif = banc.connecter("gest", "aaaac2");
  // Exactly 300'000 ms of idleness is still accepted; 300'001 ms is not.
  banc.avancer(300'000);
  EXPECT_EQ(banc.appeler("GET", "/api/wifi/snapshot", {}, inactif).code, 200);
  banc.avancer(300'001);
  EXPECT_EQ(refus(inactif), "Session expirée après 5 minutes d'inactivité.");
  EXPECT_EQ(refus(inactif), "Session révoquée par le Propriétaire.");

  // The account disappears: refused, session untouched; deactivated: revoked.
  std::string lecteur = banc.connecter("lecteur", "aaaac3");
  {
    // The shared lock is taken because the routes read this same state under it.
    std::lock_guard verrou(banc.partage->verrou);
    // With the account's id changed, the lookup by the session's compte_id finds nothing: the
    // request is refused but the session is not revoked, as the next refusal below shows.
    banc.partage->etat.comptes[3]["id"] = "autre";
  }
  EXPECT_EQ(refus(lecteur), "Compte collaborateur introuvable.");
  {
    std::lock_guard verrou(banc.partage->verrou);
    banc.partage->etat.comptes[3]["id"] = "c3";
    banc.partage->etat.comptes[3]["actif"] = false;
  }
  // Once the account is found again but inactive, the session is revoked, which the following call
  // reports.
  EXPECT_EQ(refus(lecteur), "Ce compte a été révoqué par le Propriétaire.");
  EXPECT_EQ(refus(lecteur), "Session révoquée par le Propriétaire.");
}

}  // namespace
}  // namespace zephal::lan
