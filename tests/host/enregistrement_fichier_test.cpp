/*
 * Tests enregistrer_fichier_local, which decodes base64 content, writes it in an app subfolder of
 * the user's base folder, returns the full path as JSON and can ask the recording opener to open
 * it. Folder and file names are cleaned. A taken name gets " (n)" from nom_numerote. Invalid
 * base64 writes nothing, and system failures come back with the system's text.
 * dossier_base_enregistrement picks the base folder from the XDG documents setting, then HOME,
 * XDG_DATA_HOME or TMPDIR, as the last tests show.
 */
#include "enregistrement_fichier.h"

#include <gtest/gtest.h>

#include <fstream>

#include "environnement_temporaire.h"
#include "lecture_fichier.h"
#include "ouvreur_enregistre.h"

namespace zephal {
namespace {

namespace fs = std::filesystem;

using test::lire_fichier;

class EnregistrementFichier : public ::testing::Test {
 protected:
  test::EnvironnementTemporaire env;
  test::OuvreurEnregistre ouvreur;
  fs::path documents() const { return env.racine() / "Documents"; }
};

TEST_F(EnregistrementFichier, EcritSousDocumentsEtRendLeCheminComplet) {
  auto resultat = enregistrer_fichier_local("ZEPHAL Trelmo Pro", "Fiche été.pdf", "QUJD", OuvrirApres::Non);
  ASSERT_TRUE(resultat.has_value()) << resultat.error();
  // Each "é", two bytes in UTF-8, becomes a single "_", giving "Fiche _t_.pdf"; spaces are kept.
  const fs::path attendu = documents() / "ZEPHAL Trelmo Pro" / "Fiche _t_.pdf";
  EXPECT_EQ(*resultat, Json(attendu.string()));
  EXPECT_EQ(lire_fichier(attendu), "ABC");
  EXPECT_TRUE(ouvreur.ouvertures.empty());
}

TEST_F(EnregistrementFichier, LesNomsNettoyesRestentDansLeDossier) {
  auto resultat = enregistrer_fichier_local("../..", "/../x.pdf", "QUI=", OuvrirApres::Non);
  ASSERT_TRUE(resultat.has_value()) << resultat.error();
  // "../.." becomes ".._..", whose dots at both ends go.
  const fs::path attendu = documents() / "_" / "_.._x.pdf";
  EXPECT_EQ(*resultat, Json(attendu.string()));
  EXPECT_EQ(lire_fichier(attendu), "AB");

  // Names left empty after cleaning take defaults: the folder becomes "ZEPHAL" and "..." becomes
  // "document-zephal.pdf".
  auto par_defaut = enregistrer_fichier_local("", "...", "QUJD", OuvrirApres::Non);
  ASSERT_TRUE(par_defaut.has_value());
  EXPECT_EQ(*par_defaut, Json((documents() / "ZEPHAL" / "document-zephal.pdf").string()));
}

TEST_F(EnregistrementFichier, UnNomPrisPrendUnNumeroSansToucherAuPremierFichier) {
  auto premier = enregistrer_fichier_local("Z", "a.txt", "QUJDREVG", OuvrirApres::Non);  // ABCDEF
  auto second = enregistrer_fichier_local("Z", "a.txt", "QUI=", OuvrirApres::Non);       // AB
  auto troisieme = enregistrer_fichier_local("Z", "a.txt", "QQ==", OuvrirApres::Non);    // A
  ASSERT_TRUE(premier.has_value() && second.has_value() && troisieme.has_value());
  // The first file keeps its bytes; later saves get " (2)", then " (3)".
  EXPECT_EQ(lire_fichier(documents() / "Z" / "a.txt"), "ABCDEF");
  EXPECT_EQ(*second, Json((documents() / "Z" / "a (2).txt").string()));
  EXPECT_EQ(lire_fichier(documents() / "Z" / "a (2).txt"), "AB");
  EXPECT_EQ(*troisieme, Json((documents() / "Z" / "a (3).txt").string()));
}

TEST(NomNumerote, LeNumeroPrecedeLExtension) {
  const std::pair<const char*, const char*> cas[] = {
      {"a.pdf", "a (2).pdf"},
      {"sauvegarde-14-12-2026-0810.zephal.json", "sauvegarde-14-12-2026-0810 (2).zephal.json"},
      {"VIZ-2026-001-fiche-14-12-2026.pdf", "VIZ-2026-001-fiche-14-12-2026 (2).pdf"},
      {"sans extension", "sans extension (2)"},
      {".profil", ".profil (2)"},
  };
  // The number goes before the first dot that is not at the start, so ".zephal.json" stays whole,
  // while ".profil" and a name without a dot get it at the end.
  for (auto [nom, attendu] : cas) EXPECT_EQ(nom_numerote(nom, 2), attendu) << nom;
  // Number 1 leaves the name unchanged.
  EXPECT_EQ(nom_numerote("a.pdf", 1), "a.pdf");
}

TEST_F(EnregistrementFichier, OuvreApresSiDemandeEtIgnoreUnEchecDOuverture) {
  auto resultat = enregistrer_fichier_local("Z", "a.pdf", "QUJD", OuvrirApres::Oui);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(ouvreur.ouvertures, std::vector<std::string>{resultat->get<std::string>()});

  // A second recorder set to fail still receives the attempt, and the save reports success, so a
  // failed opening is not passed to the caller.
  test::OuvreurEnregistre en_echec("No such file or directory");
  EXPECT_TRUE(enregistrer_fichier_local("Z", "b.pdf", "QUJD", OuvrirApres::Oui).has_value());
  EXPECT_EQ(en_echec.ouvertures.size(), 1u);
}

TEST_F(EnregistrementFichier, Base64InvalideNEcritRien) {
  auto resultat = enregistrer_fichier_local("Z", "a.pdf", "QUJD*", OuvrirApres::Oui);
  EXPECT_EQ(resultat, std::unexpected(std::string("Caractère base64 invalide")));
  // Decoding comes before folder creation, so bad input leaves neither the Z folder nor an
  // opening.
  EXPECT_FALSE(fs::exists(documents() / "Z"));
  EXPECT_TRUE(ouvreur.ouvertures.empty());
}

TEST_F(EnregistrementFichier, EchecsDeCreationEtDEcritureAvecLeTexteDuSysteme) {
  // The folder name is taken by a file.
  fs::create_directories(documents());
  std::ofstream(documents() / "Occupe") << "x";
  // A file named like the folder makes its creation fail; the system text follows the prefix,
  // checked only as being non-empty.
  auto creation = enregistrer_fichier_local("Occupe", "a.pdf", "QUJD", OuvrirApres::Non);
  ASSERT_FALSE(creation.has_value());
  EXPECT_TRUE(creation.error().starts_with("Création dossier impossible : ")) << creation.error();
  EXPECT_GT(creation.error().size(), std::string("Création dossier impossible : ").size());

  // A name the system refuses.
  auto ecriture = enregistrer_fichier_local("Z", std::string(300, 'a') + ".pdf", "QUJD", OuvrirApres::Non);
  // A 300-byte name is beyond the usual 255-byte limit per name; the expected text is the system's
  // message copied as is.
  EXPECT_EQ(ecriture, std::unexpected(std::string("Écriture fichier impossible : File name too long")));
}

TEST_F(EnregistrementFichier, UnDossierDuMemeNomNEstPasUnEchec) {
  // A folder at the target name counts as taken, so numbering moves on to " (2)".
  fs::create_directories(documents() / "Z" / "dossier.pdf");
  auto ecriture = enregistrer_fichier_local("Z", "dossier.pdf", "QUJD", OuvrirApres::Non);
  ASSERT_TRUE(ecriture.has_value()) << ecriture.error();
  EXPECT_EQ(lire_fichier(documents() / "Z" / "dossier (2).pdf"), "ABC");
}

TEST_F(EnregistrementFichier, DossierDeBaseSansDocuments) {
  const fs::path donnees = env.racine() / "donnees";
  const fs::path temporaire = env.racine() / "tmp";
  // With HOME removed, XDG_DATA_HOME is used as it is, without a Documents subfolder; after it is
  // removed, TMPDIR is used.
  env.retirer("HOME");
  env.definir("XDG_DATA_HOME", donnees.string());
  EXPECT_EQ(dossier_base_enregistrement(), donnees);

  env.retirer("XDG_DATA_HOME");
  env.definir("TMPDIR", temporaire.string());
  EXPECT_EQ(dossier_base_enregistrement(), temporaire);
  auto resultat = enregistrer_fichier_local("Z", "a.pdf", "QUJD", OuvrirApres::Non);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(lire_fichier(temporaire / "Z" / "a.pdf"), "ABC");
}

TEST_F(EnregistrementFichier, DossierDocumentsDesReglagesXdg) {
  fs::create_directories(env.racine() / ".config");
  // The documents folder comes from user-dirs.dirs, with $HOME expanded to the temporary HOME.
  std::ofstream(env.racine() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
  EXPECT_EQ(dossier_base_enregistrement(), env.racine() / "Mes documents");
}

}  // namespace
}  // namespace zephal
