/*
 * Checks that arreter_au_demarrage returns 1 and writes the same prefixed message to the error
 * stream in both cases. It shows that message in a dialog only for Temoin::Personne.
 * BoiteEnregistree swaps the dialog display for a recorder while it lives.
 */
#include "arret_demarrage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/boite_erreur.h"

namespace zephal {
namespace {

struct BoiteEnregistree {
  std::vector<std::pair<std::string, std::string>> montrees;
  // The callback captures this, so the object must stay in place until its destructor removes the
  // callback.
  BoiteEnregistree() {
    shell::remplacer_afficheur_erreur(
        [this](std::string_view titre, std::string_view texte) { montrees.emplace_back(titre, texte); });
  }
  ~BoiteEnregistree() { shell::remplacer_afficheur_erreur(nullptr); }
};

TEST(ArretDemarrage, LaBoiteMontreLeMemeTexteQueLaSortieDErreurQuandPersonneNeLaLit) {
  const std::string detail =
      "Aucun navigateur compatible trouvé : installez Microsoft Edge, Google Chrome ou Chromium, puis relancez "
      "ZEPHAL Trelmo Pro.";
  const std::string attendu = "Erreur au démarrage de l'application ZEPHAL : " + detail;
  struct {
    Temoin temoin;
    bool boite;
  } cas[] = {{Temoin::Personne, true}, {Temoin::Console, false}};
  for (const auto& c : cas) {
    // Built inside the loop so each case starts with an empty record.
    BoiteEnregistree boite;
    std::ostringstream erreurs;
    EXPECT_EQ(arreter_au_demarrage(detail, c.temoin, erreurs), 1);
    EXPECT_EQ(erreurs.str(), attendu + "\n");
    if (c.boite) {
      ASSERT_EQ(boite.montrees.size(), 1u);
      EXPECT_EQ(boite.montrees[0].first, "ZEPHAL Trelmo Pro ne peut pas démarrer");
      EXPECT_EQ(boite.montrees[0].second, attendu);
    } else {
      EXPECT_TRUE(boite.montrees.empty());
    }
  }
}

}  // namespace
}  // namespace zephal
