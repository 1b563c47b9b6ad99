// What the Windows platform file does differently from Linux, under Wine.
#include <gtest/gtest.h>

#include <filesystem>

#include "enregistrement_fichier.h"
#include "lecture_fichier.h"
#include "ouvreur_enregistre.h"
#include "platform/platform.h"

namespace zephal {
namespace {

namespace fs = std::filesystem;

// Reserved device names such as CON, AUX, NUL, COMn and LPTn get a "_" prefix whatever their case
// and extension. Longer names such as CONSOLE or COM10 are left alone, and trailing spaces and
// dots are dropped.
TEST(PlatformWindows, NomsDePeripheriquesEtFinsIgnorees) {
  struct Cas {
    std::string_view nom;
    std::string_view utilisable;
  } cas[] = {
      {"CON.pdf", "_CON.pdf"},
      {"aux", "_aux"},
      {"Nul.tar.gz", "_Nul.tar.gz"},
      {"com1.txt", "_com1.txt"},
      {"LPT9", "_LPT9"},
      {"CONSOLE.pdf", "CONSOLE.pdf"},
      {"COM10", "COM10"},
      {"a ", "a"},
      {"fiche .", "fiche"},
      {"Fiche _t_.pdf", "Fiche _t_.pdf"},
  };
  for (const Cas& c : cas) EXPECT_EQ(platform::nom_utilisable(std::string(c.nom)), c.utilisable) << c.nom;
}

// Saving under a reserved name writes "_CON.pdf" in the app's folder under Documents, returns the
// path as text, and opens that same path.
TEST(PlatformWindows, EnregistreUnNomReserveSousDocuments) {
  test::OuvreurEnregistre ouvreur;
  auto resultat = enregistrer_fichier_local("ZEPHAL Trelmo Pro", "CON.pdf", "QUJD", OuvrirApres::Oui);
  ASSERT_TRUE(resultat.has_value()) << resultat.error();
  const fs::path attendu = *platform::dossier_documents() / "ZEPHAL Trelmo Pro" / "_CON.pdf";
  EXPECT_EQ(*resultat, Json(platform::texte_chemin(attendu)));
  // The test expects the saved file to hold the three bytes ABC.
  EXPECT_EQ(test::lire_fichier(attendu), "ABC");
  EXPECT_EQ(ouvreur.ouvertures, std::vector<std::string>{resultat->get<std::string>()});
  // Removes the app folder so later runs start from nothing.
  fs::remove_all(attendu.parent_path());
}

TEST(PlatformWindows, DossiersConnusEtCheminsUtf8) {
  auto documents = platform::dossier_documents();
  auto locales = platform::dossier_donnees_locales();
  ASSERT_TRUE(documents && locales);
  EXPECT_TRUE(fs::is_directory(*documents)) << platform::texte_chemin(*documents);
  EXPECT_TRUE(fs::is_directory(*locales)) << platform::texte_chemin(*locales);
  EXPECT_TRUE(fs::is_directory(platform::dossier_temporaire()));
  // A wide path containing é is turned into UTF-8 text.
  EXPECT_EQ(platform::texte_chemin(fs::path(L"C:\\Fiches\\\u00e9t\u00e9")), "C:\\Fiches\\été");
}

TEST(PlatformWindows, RemplacementAtomiqueDUnFichierExistant) {
  const fs::path dossier = platform::dossier_temporaire() / "zephal-atomique";
  fs::create_directories(dossier);
  const fs::path chemin = dossier / "wifi_state.json";
  ASSERT_TRUE(platform::remplacer_fichier_atomiquement(chemin, "{\"revision\":1}"));
  // The second call has to replace a file that already exists.
  ASSERT_TRUE(platform::remplacer_fichier_atomiquement(chemin, "{\"revision\":2}"));
  EXPECT_EQ(test::lire_fichier(chemin), "{\"revision\":2}");
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 1);  // no temporary left
  // A missing parent folder makes the replacement fail instead of creating the folder.
  auto refus = platform::remplacer_fichier_atomiquement(dossier / "absent" / "x.json", "x");
  EXPECT_FALSE(refus.has_value());
  fs::remove_all(dossier);
}

TEST(PlatformWindows, OctetsAleatoires) {
  std::uint8_t a[32] = {};
  std::uint8_t b[32] = {};
  ASSERT_TRUE(platform::octets_aleatoires(a));
  ASSERT_TRUE(platform::octets_aleatoires(b));
  // Two 32-byte draws are expected to differ; an equal pair by chance is vanishingly unlikely.
  EXPECT_NE(std::string(reinterpret_cast<char*>(a), 32), std::string(reinterpret_cast<char*>(b), 32));
}

}  // namespace
}  // namespace zephal
