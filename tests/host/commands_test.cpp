/*
 * Tests the command table that the host dispatches by name, with every call going through
 * executer_commande and a Wi-Fi runtime whose callback returns nullopt. The tests pin the exact
 * ordered list of command names. They check that a missing or wrongly typed argument is refused
 * with a message naming it, before anything runs. They also check the messages for an unknown
 * command and for non-object arguments, and the results of the two local commands. The temporary
 * environment and the recording opener make file writes and program launches visible and keep them
 * out of the real home.
 */
#include "commands.h"

#include <gtest/gtest.h>

#include "environnement_temporaire.h"
#include "lan/wifi_commands.h"
#include "ouvreur_enregistre.h"

namespace zephal {
namespace {

class TableDesCommandes : public ::testing::Test {
 protected:
  CommandResult executer(std::string_view commande, const Json& arguments) {
    return executer_commande(*runtime, commande, arguments);
  }

  // Members are built in declaration order, so HOME already points at the temporary folder when
  // the opener and runtime are created, and they are destroyed in reverse.
  test::EnvironnementTemporaire env;
  test::OuvreurEnregistre ouvreur;
  // The callback ignores its argument and answers nullopt for every input.
  std::shared_ptr<lan::WifiRuntime> runtime = lan::creer_wifi_runtime([](std::string_view) { return std::nullopt; });
};

TEST_F(TableDesCommandes, LesQuinzeCommandes) {
  const std::vector<std::string_view> attendu = {"enregistrer_fichier_local",
                                                 "ouvrir_url_externe",
                                                 "demarrer_serveur_wifi",
                                                 "arreter_serveur_wifi",
                                                 "etat_serveur_wifi",
                                                 "maj_snapshot_wifi",
                                                 "maj_delta_wifi",
                                                 "tirer_mutations_wifi",
                                                 "revoquer_session_wifi",
                                                 "etat_copie_durable",
                                                 "consigner_ecritures",
                                                 "reprendre_copie_durable",
                                                 "lire_copie_durable",
                                                 "creer_point_restauration",
                                                 "lister_points_restauration"};
  auto noms = noms_commandes();
  // Compared as vectors, so the order of the names matters and not just which ones are present.
  EXPECT_EQ(std::vector<std::string_view>(noms.begin(), noms.end()), attendu);
}

TEST_F(TableDesCommandes, ArgumentManquantOuDeMauvaisTypeRefuseAvantLaCommande) {
  const Json enregistrement = {
      {"dossierApp", "Z"}, {"nomFichier", "a.pdf"}, {"contenuBase64", "QUJD"}, {"ouvrirApres", true}};
  // sans and avec copy a valid argument object and drop or replace one key, so each case breaks
  // exactly one argument.
  auto sans = [&](const char* cle) {
    Json a = enregistrement;
    a.erase(cle);
    return a;
  };
  auto avec = [&](const char* cle, Json valeur) {
    Json a = enregistrement;
    a[cle] = std::move(valeur);
    return a;
  };
  // The cases fix each argument's type. ouvrirApres must be a JSON boolean, so "true" and 1 are
  // refused. port must be an integer from 0 to 65535, so -1, 65536, 47820.5 and "47820" fail.
  // snapshotJson must be a string, not an object. A null argument value is reported as its first
  // missing key, dossierApp.
  struct Cas {
    std::string commande;
    Json arguments;
    std::string argument_fautif;
  } cas[] = {
      {"enregistrer_fichier_local", sans("dossierApp"), "dossierApp"},
      {"enregistrer_fichier_local", sans("nomFichier"), "nomFichier"},
      {"enregistrer_fichier_local", sans("contenuBase64"), "contenuBase64"},
      {"enregistrer_fichier_local", sans("ouvrirApres"), "ouvrirApres"},
      {"enregistrer_fichier_local", avec("nomFichier", 12), "nomFichier"},
      {"enregistrer_fichier_local", avec("contenuBase64", nullptr), "contenuBase64"},
      {"enregistrer_fichier_local", avec("ouvrirApres", "true"), "ouvrirApres"},
      {"enregistrer_fichier_local", avec("ouvrirApres", 1), "ouvrirApres"},
      {"enregistrer_fichier_local", Json(nullptr), "dossierApp"},
      {"ouvrir_url_externe", Json::object(), "url"},
      {"ouvrir_url_externe", {{"url", Json::array({"https://wa.me/1"})}}, "url"},
      {"demarrer_serveur_wifi", {{"snapshotJson", "{}"}}, "port"},
      {"demarrer_serveur_wifi", {{"port", -1}, {"snapshotJson", "{}"}}, "port"},
      {"demarrer_serveur_wifi", {{"port", 65536}, {"snapshotJson", "{}"}}, "port"},
      {"demarrer_serveur_wifi", {{"port", 47820.5}, {"snapshotJson", "{}"}}, "port"},
      {"demarrer_serveur_wifi", {{"port", "47820"}, {"snapshotJson", "{}"}}, "port"},
      {"demarrer_serveur_wifi", {{"port", 47820}}, "snapshotJson"},
      {"demarrer_serveur_wifi", {{"port", 47820}, {"snapshotJson", Json::object()}}, "snapshotJson"},
      {"maj_snapshot_wifi", Json::object(), "snapshotJson"},
      {"maj_delta_wifi", Json::object(), "deltaJson"},
      {"revoquer_session_wifi", {{"token", 5}}, "token"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(executer(c.commande, c.arguments),
              std::unexpected("Argument manquant ou invalide : " + c.argument_fautif))
        << c.commande << ' ' << c.arguments.dump();
  }
  // Nothing ran: no file, no program.
  EXPECT_FALSE(std::filesystem::exists(env.racine() / "Documents"));
  // No Documents folder and no recorded opening prove that validation ran before any command body.
  EXPECT_TRUE(ouvreur.ouvertures.empty());
}

TEST_F(TableDesCommandes, CommandeInconnueEtArgumentsQuiNeSontPasUnObjet) {
  EXPECT_EQ(executer("supprimer_tout", Json::object()),
            std::unexpected(std::string("Commande inconnue : supprimer_tout")));
  // An empty name still gets the unknown-command message, with nothing after the colon.
  EXPECT_EQ(executer("", Json::object()), std::unexpected(std::string("Commande inconnue : ")));
  // A known command given an array gets the generic object message, not a per-argument one.
  EXPECT_EQ(executer("ouvrir_url_externe", Json::array({"https://wa.me/1"})),
            std::unexpected(std::string("Arguments invalides : un objet JSON est attendu.")));
}

TEST_F(TableDesCommandes, LesCommandesLocalesRendentLeurResultat) {
  // The extra "inconnu" key shows that unknown arguments are ignored rather than refused.
  auto chemin = executer("enregistrer_fichier_local", {{"dossierApp", "ZEPHAL Trelmo Pro"},
                                                       {"nomFichier", "a.csv"},
                                                       {"contenuBase64", "QUJD"},
                                                       {"ouvrirApres", false},
                                                       {"inconnu", 1}});
  // The result is the full path as a JSON string, under the temporary HOME's Documents folder.
  EXPECT_EQ(chemin, Json((env.racine() / "Documents" / "ZEPHAL Trelmo Pro" / "a.csv").string()));
  // A successful opening answers JSON null.
  EXPECT_EQ(executer("ouvrir_url_externe", {{"url", "https://wa.me/1"}}), Json(nullptr));
  EXPECT_EQ(executer("ouvrir_url_externe", {{"url", "http://wa.me/1"}}),
            std::unexpected(std::string("Seule l'ouverture volontaire de WhatsApp est autorisée.")));
}

}  // namespace
}  // namespace zephal
