/*
 * Tests the durable SQLite copy of the web data and its restore points. Writes arrive as batches
 * (Lot) from a named origin with rising sequence numbers. lire_lot validates a batch, and
 * appliquer applies the writes not yet held and returns the resulting revision, so resent or
 * overlapping writes are skipped. A reprise (commencer, ajouter, terminer) leaves the old content
 * visible until terminer swaps it in. ouvrir_copie sets a damaged file aside and opens a fresh
 * one. Restore points are separate files read with lire_point, and points_a_supprimer picks which
 * named points to prune.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "stockage/commandes_copie.h"
#include "stockage/copie_durable.h"
#include "stockage/points_restauration.h"

namespace zephal::stockage {
namespace {

// Removal uses an error_code so the destructor does not throw if the folder is already gone.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    std::random_device alea;
    chemin_ = std::filesystem::temp_directory_path() / ("zephal-copie-" + std::to_string(alea()));
    std::filesystem::create_directories(chemin_);
  }
  ~DossierTemporaire() {
    std::error_code ignore;
    std::filesystem::remove_all(chemin_, ignore);
  }
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  std::filesystem::path chemin_;
};

// The record's "id" equals its key, which the store requires, as the missing-key case below shows.
Json fiche(std::string_view id, int version) { return Json{{"id", id}, {"version", version}, {"titre", "Séjour"}}; }

Json entree(std::uint64_t sequence, std::string_view magasin, std::string_view cle, Json valeur) {
  return Json{{"sequence", sequence}, {"magasin", magasin}, {"cle", cle}, {"valeur", std::move(valeur)}};
}

// The batch goes through lire_lot like real input. On a refusal the test is marked failed and an
// empty Lot is returned, so the caller can go on.
Lot lot(std::string origine, Json ecritures) {
  auto lu = lire_lot(Json{{"origine", std::move(origine)}, {"ecritures", std::move(ecritures)}});
  EXPECT_TRUE(lu.has_value()) << lu.error();
  return lu.value_or(Lot{});
}

std::vector<std::string> contenu(CopieDurable& copie, std::string_view magasin) {
  // Reads from an empty start key with the largest page, so these tests assume each store's
  // content fits in one page.
  auto page = copie.lire(magasin, "", kLimitePageMax);
  EXPECT_TRUE(page.has_value());
  return page ? page->valeurs : std::vector<std::string>{};
}

TEST(CopieDurable, AppliqueAccuseEtIgnoreUnLotRenvoye) {
  DossierTemporaire dossier;
  auto ouverture = ouvrir_copie(dossier.chemin() / "donnees.sqlite");
  ASSERT_TRUE(ouverture.has_value()) << ouverture.error();
  CopieDurable& copie = *ouverture->copie;

  const Lot premier = lot("web-a", Json::array({entree(1, "voyages_projets", "v1", fiche("v1", 1)),
                                                entree(2, "voyages_projets", "v2", fiche("v2", 1)),
                                                entree(3, "parametres", "structure", Json{{"cle", "structure"}})}));
  // Three writes with sequences 1 to 3 leave the copy at revision 3.
  ASSERT_EQ(copie.appliquer(premier).value_or(0), 3u);
  // Sent again after a host that died before answering: the same revision, nothing doubled.
  ASSERT_EQ(copie.appliquer(premier).value_or(0), 3u);
  // Overlapping batch: only the new writes count, a removal included.
  const Lot suivant = lot("web-a", Json::array({entree(3, "parametres", "structure", Json{{"cle", "structure"}}),
                                                entree(4, "voyages_projets", "v1", fiche("v1", 2)),
                                                entree(5, "voyages_projets", "v2", nullptr)}));
  // Write 3 is already held and is skipped, while 4 and 5 apply, giving revision 5. The null value
  // in write 5 removes v2, leaving only v1 at version 2.
  ASSERT_EQ(copie.appliquer(suivant).value_or(0), 5u);

  auto voyages = contenu(copie, "voyages_projets");
  ASSERT_EQ(voyages.size(), 1u);
  EXPECT_EQ(Json::parse(voyages[0])["version"], 2);
  auto etat = copie.etat();
  ASSERT_TRUE(etat.has_value());
  EXPECT_EQ(etat->revision, 5u);
  EXPECT_EQ(etat->origine, "web-a");
  // The count spans all stores: v1 in voyages_projets plus structure in parametres makes 2.
  EXPECT_EQ(etat->enregistrements, 2u);
  EXPECT_FALSE(etat->derniere_modification.empty());
}

TEST(CopieDurable, RefuseUnLotFautifSansRienAppliquer) {
  struct Cas {
    const char* nom;
    Json lot;
  };
  const Json bon = entree(2, "journal", "j2", Json{{"id", "j2"}});
  // "clé absente" uses key j3 with id "autre", so a key must match the record's id. The other
  // cases show that a value must be an object, sequences must increase, lire_lot refuses sequence
  // 0, and an origin is required.
  const Cas cas[] = {
      {"magasin inconnu",
       Json{{"origine", "web-a"}, {"ecritures", {bon, entree(3, "sqlite_master", "x", Json{{"id", "x"}})}}}},
      {"clé absente de l'enregistrement",
       Json{{"origine", "web-a"}, {"ecritures", {bon, entree(3, "journal", "j3", Json{{"id", "autre"}})}}}},
      {"valeur qui n'est pas un objet",
       Json{{"origine", "web-a"}, {"ecritures", {bon, entree(3, "journal", "j3", "texte")}}}},
      {"séquences dans le désordre",
       Json{{"origine", "web-a"}, {"ecritures", {bon, entree(2, "journal", "j3", Json{{"id", "j3"}})}}}},
      {"séquence nulle", Json{{"origine", "web-a"}, {"ecritures", {entree(0, "journal", "j0", Json{{"id", "j0"}})}}}},
      {"sans origine", Json{{"ecritures", {bon}}}},
  };
  for (const Cas& c : cas) {
    auto lu = lire_lot(c.lot);
    ASSERT_FALSE(lu.has_value()) << c.nom;
    // Either prefix is accepted; the test does not pin which case gives which.
    EXPECT_TRUE(lu.error().starts_with("Lot refusé") || lu.error().starts_with("Argument")) << lu.error();
  }

  DossierTemporaire dossier;
  auto ouverture = ouvrir_copie(dossier.chemin() / "donnees.sqlite");
  ASSERT_TRUE(ouverture.has_value());
  CopieDurable& copie = *ouverture->copie;
  // j1 is applied, so the copy stands at revision 1.
  ASSERT_TRUE(copie.appliquer(lot("web-a", Json::array({entree(1, "journal", "j1", Json{{"id", "j1"}})}))));
  // From the future: writes 2 to 4 never arrived.
  auto avance = copie.appliquer(lot("web-a", Json::array({entree(5, "journal", "j5", Json{{"id", "j5"}})})));
  // A batch starting at 5 while the copy is at 1 leaves a gap and is refused, and the message
  // names the copy's last write, 1.
  ASSERT_FALSE(avance.has_value());
  EXPECT_NE(avance.error().find("jusqu'au numéro 1"), std::string::npos) << avance.error();
  // Another web database that has not seen write 1.
  auto autre = copie.appliquer(lot("web-b", Json::array({entree(1, "journal", "b1", Json{{"id", "b1"}})})));
  // Sequence 1 from web-b is refused because the copy already holds 1. The check is on the
  // sequence, not the origin, since web-b is then accepted at 2.
  ASSERT_FALSE(autre.has_value());
  EXPECT_EQ(copie.etat()->revision, 1u);
  EXPECT_EQ(contenu(copie, "journal").size(), 1u);
  // The same database after it took the copy's writes continues from there.
  EXPECT_EQ(copie.appliquer(lot("web-b", Json::array({entree(2, "journal", "b2", Json{{"id", "b2"}})}))).value_or(0),
            2u);
}

TEST(CopieDurable, UneRepriseRemplaceLeContenuEnUneFois) {
  DossierTemporaire dossier;
  auto ouverture = ouvrir_copie(dossier.chemin() / "donnees.sqlite");
  ASSERT_TRUE(ouverture.has_value());
  CopieDurable& copie = *ouverture->copie;
  ASSERT_TRUE(copie.appliquer(lot("web-a", Json::array({entree(1, "budget_voyage", "ancien", fiche("ancien", 1))}))));

  ASSERT_TRUE(copie.reprise_commencer());
  // These entries carry sequence 0, which lire_lot refuses, but lire_ecritures with false accepts
  // them.
  auto ecritures = lire_ecritures(
      Json::array({entree(0, "budget_voyage", "b1", fiche("b1", 3)), entree(0, "comptes", "c1", Json{{"id", "c1"}})}),
      false);
  ASSERT_TRUE(ecritures.has_value());
  ASSERT_TRUE(copie.reprise_ajouter(*ecritures));
  // Until the end, the copy keeps what it had.
  EXPECT_EQ(contenu(copie, "budget_voyage").size(), 1u);
  EXPECT_EQ(Json::parse(contenu(copie, "budget_voyage")[0])["id"], "ancien");
  // The revision after a reprise is the one passed in, 40, not a count of the entries.
  ASSERT_EQ(copie.reprise_terminer("web-a", 40).value_or(0), 40u);
  EXPECT_EQ(Json::parse(contenu(copie, "budget_voyage")[0])["id"], "b1");
  // Two records, b1 and c1; the old "ancien" is gone because the content was replaced, not merged.
  EXPECT_EQ(copie.etat()->enregistrements, 2u);
  EXPECT_EQ(copie.etat()->revision, 40u);
}

TEST(CopieDurable, UnFichierEndommageEstMisDeCoteEtUneCopieNeuveOuverte) {
  DossierTemporaire dossier;
  const auto fichier = dossier.chemin() / "donnees.sqlite";
  {
    // The scope destroys the copy, closing its file, before the bytes are overwritten.
    auto ouverture = ouvrir_copie(fichier);
    ASSERT_TRUE(ouverture.has_value());
    ASSERT_TRUE(ouverture->copie->appliquer(lot("web-a", Json::array({entree(1, "meta", "m", Json{{"cle", "m"}})}))));
  }
  {
    // Opened without truncation and overwritten in place over the first 100 bytes, the span of the
    // SQLite file header.
    std::fstream octets(fichier, std::ios::in | std::ios::out | std::ios::binary);
    octets.seekp(0);
    octets << std::string(100, '\x5a');
  }
  auto ouverture = ouvrir_copie(fichier);
  ASSERT_TRUE(ouverture.has_value()) << ouverture.error();
  ASSERT_TRUE(ouverture->fichier_endommage.has_value());
  // The damaged file keeps its name plus a suffix, relative to the folder, and the fresh copy
  // starts at revision 0.
  EXPECT_TRUE(ouverture->fichier_endommage->starts_with("donnees.sqlite.endommage-"));
  EXPECT_TRUE(std::filesystem::exists(dossier.chemin() / *ouverture->fichier_endommage));
  EXPECT_EQ(ouverture->copie->etat()->revision, 0u);
}

TEST(CopieDurable, UnDossierInaccessibleEstDitEnFrancais) {
  DossierTemporaire dossier;
  // A file where the folder should be: what a read-only or missing folder gives, even to root.
  std::ofstream(dossier.chemin() / "fichier") << "x";
  // The parent is a regular file, so creating the folder fails whatever the permissions are.
  auto ouverture = ouvrir_copie(dossier.chemin() / "fichier" / "donnees.sqlite");
  ASSERT_FALSE(ouverture.has_value());
  EXPECT_TRUE(ouverture.error().starts_with("Copie durable impossible à créer")) << ouverture.error();
}

TEST(CopieDurable, PointDeRestaurationLisibleAPart) {
  DossierTemporaire dossier;
  auto ouverture = ouvrir_copie(dossier.chemin() / "donnees.sqlite");
  ASSERT_TRUE(ouverture.has_value());
  CopieDurable& copie = *ouverture->copie;
  ASSERT_TRUE(copie.appliquer(lot("web-a", Json::array({entree(1, "dossiers_visa", "d1", fiche("d1", 1))}))));
  // The returned point name is a file under the "points" folder beside the database, as the read
  // below shows.
  auto point = copie.creer_point("securite");
  ASSERT_TRUE(point.has_value()) << point.error();
  EXPECT_EQ(point->enregistrements, 1u);
  // Removing d1 after the point was made empties the copy, but the point still holds d1, so a
  // point is a separate snapshot.
  ASSERT_TRUE(copie.appliquer(lot("web-a", Json::array({entree(2, "dossiers_visa", "d1", nullptr)}))));
  auto page = lire_point(dossier.chemin() / "points" / point->nom, "dossiers_visa", "", 10);
  ASSERT_TRUE(page.has_value()) << page.error();
  EXPECT_EQ(page->valeurs.size(), 1u);
  EXPECT_TRUE(contenu(copie, "dossiers_visa").empty());
}

// Builds a compact UTC stamp: day 5 with "08" gives "202612" + "0" + "5" + "T" + "08" + "0000Z" =
// "20261205T080000Z".
std::string horodatage(int jour, const char* heure) {
  return "202612" + std::string(jour < 10 ? "0" : "") + std::to_string(jour) + "T" + heure + "0000Z";
}

TEST(PointsRestauration, GardeSeptJoursQuatreSemainesEtQuatrePointsDeSecurite) {
  std::vector<PointRestauration> points;
  // One daily point a day through December, and six safety points.
  for (int jour = 1; jour <= 31; ++jour) {
    points.push_back(*lire_nom_point(nom_point(horodatage(jour, "08"), "quotidien")));
  }
  for (int jour = 1; jour <= 6; ++jour) {
    points.push_back(*lire_nom_point(nom_point(horodatage(jour, "09"), "securite")));
  }
  auto supprimes = points_a_supprimer(points);
  std::set<std::string> gardes;
  for (const auto& p : points) gardes.insert(p.nom);
  for (const auto& p : supprimes) gardes.erase(p.nom);
  // Fifteen kept: the seven newest daily points, four more as weekly points and four safety
  // points. Of the safety points, the test pins only that day 6 is kept and day 2 is dropped.
  EXPECT_EQ(gardes.size(), 7u + 4u + 4u);
  for (int jour = 25; jour <= 31; ++jour) {
    EXPECT_TRUE(gardes.contains(nom_point(horodatage(jour, "08"), "quotidien"))) << jour;
  }
  EXPECT_TRUE(gardes.contains(nom_point("20261206T090000Z", "securite")));
  EXPECT_FALSE(gardes.contains(nom_point("20261202T090000Z", "securite")));

  for (const char* etranger : {"point-2026.sqlite", "point-20261214T061500Z-autre.sqlite",
                               "point-20261214T061500Z-quotidien.sqlite.partiel", "../donnees.sqlite"}) {
    // Refused: a short timestamp, an unknown kind, a ".partiel" suffix and a path with a parent
    // component.
    EXPECT_FALSE(lire_nom_point(etranger).has_value()) << etranger;
  }
}

}  // namespace
}  // namespace zephal::stockage
