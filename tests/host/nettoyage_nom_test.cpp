#include "nettoyage_nom.h"

#include <gtest/gtest.h>

namespace zephal {
namespace {

struct Cas {
  std::string entree;
  std::string attendu;
};

TEST(NettoyageNom, NomsDeFichiers) {
  const Cas cas[] = {
      {"Fiche été.pdf", "Fiche _t_.pdf"},  // one "_" per accented letter, whatever its UTF-8 size
      {"", "document-zephal.pdf"},
      {"...", "document-zephal.pdf"},
      {".", "document-zephal.pdf"},
      {"   ", "document-zephal.pdf"},
      {"/../x.pdf", "_.._x.pdf"},
      {"..\\..\\x.pdf", "_.._x.pdf"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"tab\there\nnl", "tab_here_nl"},
      {"💼 devis.pdf", "_ devis.pdf"},  // four bytes, one character
      {"..cache..", "cache"},
      {" . a . ", " a "},  // spaces are trimmed before dots, not after
      {"Liste-voyages_2025 (v2).csv", "Liste-voyages_2025 _v2_.csv"},
      {std::string("a\xff\xfe"
                   "b"),
       "a__b"},  // malformed UTF-8: one "_" per stray byte
  };
  for (const Cas& c : cas) EXPECT_EQ(nettoyer_nom(c.entree, "document-zephal.pdf"), c.attendu) << c.entree;
}

TEST(NettoyageNom, NomsDeDossiers) {
  EXPECT_EQ(nettoyer_nom("  Mon Entreprise  ", "ZEPHAL"), "Mon Entreprise");
  EXPECT_EQ(nettoyer_nom("", "ZEPHAL"), "ZEPHAL");
  EXPECT_EQ(nettoyer_nom("ZEPHAL Trelmo Pro", "ZEPHAL"), "ZEPHAL Trelmo Pro");
  EXPECT_EQ(nettoyer_nom("com.zephal.trelmo", "ZEPHAL"), "com.zephal.trelmo");
}

}  // namespace
}  // namespace zephal
