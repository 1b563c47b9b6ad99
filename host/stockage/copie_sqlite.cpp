// The durable copy in SQLite: one table of records keyed by (store, key) holding
// each record's JSON text, one table of state (revision, origin, last change), and
// a staging table for full resends.
#include <chrono>
#include <system_error>

#include "copie_durable.h"
#include "horodatage.h"
#include "platform/platform.h"
#include "points_restauration.h"
#include "sqlite_outils.h"

namespace zephal::stockage {
namespace {

constexpr int kVersionSchema = 1;
// Another process (the other window) may hold the write lock for a moment.
constexpr int kAttenteVerrouMs = 5000;

// IF NOT EXISTS makes running this on an existing file harmless. reprise has the same columns as
// enregistrements, so reprise_terminer can copy it with a plain INSERT … SELECT. WITHOUT ROWID
// tables are stored in primary-key order, which the ORDER BY cle in lire_page follows.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS enregistrements (
  magasin TEXT NOT NULL, cle TEXT NOT NULL, valeur TEXT NOT NULL, PRIMARY KEY (magasin, cle)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS etat (cle TEXT PRIMARY KEY, valeur TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS reprise (
  magasin TEXT NOT NULL, cle TEXT NOT NULL, valeur TEXT NOT NULL, PRIMARY KEY (magasin, cle)) WITHOUT ROWID;
PRAGMA user_version = 1;
)";

std::string maintenant_iso() { return iso_utc(); }

std::string horodatage_fichier() { return horodatage_compact(); }

// Gives 0 instead of failing when the file is absent, as with a missing -wal file.
std::uintmax_t taille_si_presente(const std::filesystem::path& chemin) {
  std::error_code ignore;
  auto taille = std::filesystem::file_size(chemin, ignore);
  return ignore ? 0 : taille;
}

// SQLITE_OPEN_FULLMUTEX puts the connection in serialised mode. The handle is wrapped before the
// result code is checked, so erreur_sqlite can read the error text from it.
std::expected<Base, std::string> ouvrir_base(const std::filesystem::path& fichier, int drapeaux) {
  sqlite3* brute = nullptr;
  const std::string chemin = platform::texte_chemin(fichier);
  const int code = sqlite3_open_v2(chemin.c_str(), &brute, drapeaux | SQLITE_OPEN_FULLMUTEX, nullptr);
  Base base(brute);
  if (code != SQLITE_OK) return std::unexpected(erreur_sqlite(base.get(), "Copie durable impossible à ouvrir"));
  // Waits up to kAttenteVerrouMs for another process's lock before a statement fails with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(base.get(), kAttenteVerrouMs);
  return base;
}

// quick_check answers "ok" on a sound file; a damaged header fails before that.
enum class Sante { Saine, Endommagee, Inaccessible };

// Only SQLITE_CORRUPT or SQLITE_NOTADB, from preparing or stepping, counts as damage. Any other
// failure, such as an I/O or lock error, is Inaccessible, so a sound file that merely could not be
// read is never renamed.
Sante verifier_sante(sqlite3* base) {
  auto requete = preparer(base, "PRAGMA quick_check");
  if (!requete) {
    const int code = sqlite3_errcode(base);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? Sante::Endommagee : Sante::Inaccessible;
  }
  const int pas = sqlite3_step(requete->get());
  // Any first row other than "ok" is a list of problems, so the file is damaged.
  if (pas == SQLITE_ROW) return colonne_texte(requete->get(), 0) == "ok" ? Sante::Saine : Sante::Endommagee;
  return pas == SQLITE_CORRUPT || pas == SQLITE_NOTADB ? Sante::Endommagee : Sante::Inaccessible;
}

// Renames the file to its name plus ".endommage-" and a compact timestamp. Only the new file name
// is returned, for the report.
std::expected<std::string, std::string> mettre_de_cote(const std::filesystem::path& fichier) {
  const std::string suffixe = ".endommage-" + horodatage_fichier();
  std::filesystem::path cible = fichier;
  cible += suffixe;
  std::error_code erreur;
  std::filesystem::rename(fichier, cible, erreur);
  if (erreur) return std::unexpected("Copie durable endommagée et impossible à mettre de côté : " + erreur.message());
  // The journal files belong to the damaged file: they go with it.
  for (const char* annexe : {"-wal", "-shm"}) {
    std::filesystem::path source = fichier;
    source += annexe;
    // A journal file that does not exist is simply skipped.
    if (!std::filesystem::exists(source, erreur)) continue;
    std::filesystem::path destination = cible;
    destination += annexe;
    std::filesystem::rename(source, destination, erreur);
  }
  return platform::texte_chemin(cible.filename());
}

// Turns on WAL and FULL sync, checks the schema version, creates the tables if needed, and finally
// confirms the file is writable.
std::expected<void, std::string> preparer_schema(sqlite3* base) {
  auto wal = preparer(base, "PRAGMA journal_mode = WAL");
  if (!wal) return std::unexpected(wal.error());
  // SQLite answers the mode actually in force; anything but "wal" fails the opening.
  if (sqlite3_step(wal->get()) != SQLITE_ROW || colonne_texte(wal->get(), 0) != "wal") {
    return std::unexpected(erreur_sqlite(base, "Copie durable impossible à ouvrir en écriture"));
  }
  wal->reset();
  if (auto r = executer(base, "PRAGMA synchronous = FULL"); !r) return r;
  auto version = preparer(base, "PRAGMA user_version");
  if (!version) return std::unexpected(version.error());
  // A new file has user_version 0, so it falls into the creation branch below.
  sqlite3_step(version->get());
  const int actuelle = sqlite3_column_int(version->get(), 0);
  version->reset();
  // A newer schema is refused before anything is written to the file.
  if (actuelle > kVersionSchema) {
    return std::unexpected(std::string(
        "La copie durable a été écrite par une version plus récente de l'application : mettez l'application à jour."));
  }
  // kSchema also sets user_version, so the next opening skips this branch.
  if (actuelle < kVersionSchema) {
    if (auto r = executer(base, kSchema); !r) return r;
  }
  // Checked last because SQLite can open a READWRITE request read-only when the file is
  // write-protected.
  if (sqlite3_db_readonly(base, "main") == 1) {
    return std::unexpected(std::string("Copie durable non écrite : le dossier n'est pas accessible en écriture."));
  }
  return {};
}

// Owns one connection and runs every method on it. commandes_copie serialises the calls through
// its lock.
class CopieSqlite final : public CopieDurable {
 public:
  CopieSqlite(Base base, std::filesystem::path fichier) : base_(std::move(base)), fichier_(std::move(fichier)) {}

  // Runs without a transaction; a fresh copy reports revision 0 and empty origin and date.
  std::expected<Etat, std::string> etat() override {
    Etat etat;
    etat.revision = revision();
    etat.origine = lire_etat("origine");
    etat.derniere_modification = lire_etat("derniere_modification");
    auto requete = preparer(base_.get(), "SELECT magasin, count(*) FROM enregistrements GROUP BY magasin");
    if (!requete) return std::unexpected(requete.error());
    while (sqlite3_step(requete->get()) == SQLITE_ROW) {
      ComptageMagasin comptage{colonne_texte(requete->get(), 0),
                               static_cast<std::uint64_t>(sqlite3_column_int64(requete->get(), 1))};
      etat.enregistrements += comptage.enregistrements;
      etat.comptages.push_back(std::move(comptage));
    }
    std::filesystem::path wal = fichier_;
    wal += "-wal";
    // The WAL file is counted too, since committed writes can sit there before a checkpoint.
    etat.taille_octets = taille_si_presente(fichier_) + taille_si_presente(wal);
    return etat;
  }

  // The revision and origin are read inside the transaction, so the checks and the writes see the
  // same state.
  std::expected<std::uint64_t, std::string> appliquer(const Lot& lot) override {
    Transaction transaction(base_.get());
    if (auto r = transaction.commencer(); !r) return std::unexpected(r.error());
    const std::uint64_t actuelle = revision();
    // An empty batch writes nothing and returns the current revision.
    if (lot.ecritures.empty()) return actuelle;
    const std::uint64_t premiere = lot.ecritures.front().sequence;
    const std::string origine = lire_etat("origine");
    // Suppose the copy is at 10, written by origin A. A batch from B starting at 8 is refused. One
    // from B starting at 11 passes both tests and makes B the origin.
    if (!origine.empty() && origine != lot.origine && premiere <= actuelle) {
      return std::unexpected(std::string(
          "Lot refusé : la copie durable contient des modifications plus récentes faites dans une autre fenêtre."));
    }
    // Suppose the copy is at 10 and the batch starts at 12: write 11 was never received, so the
    // whole batch is refused.
    if (premiere > actuelle + 1) {
      return std::unexpected("Lot refusé : la copie durable a reçu les écritures jusqu'au numéro " +
                             std::to_string(actuelle) + " et le lot commence au numéro " + std::to_string(premiere) +
                             ".");
    }
    std::uint64_t derniere = actuelle;
    for (const Ecriture& ecriture : lot.ecritures) {
      // With the copy at 10 and a batch of 9 to 12, writes 9 and 10 are skipped, 11 and 12 are
      // written, and derniere ends at 12.
      if (ecriture.sequence <= actuelle) continue;  // already applied: a batch sent again
      if (auto r = ecrire("enregistrements", ecriture); !r) return std::unexpected(r.error());
      derniere = ecriture.sequence;
    }
    // When every write was skipped, the revision returned is unchanged and the transaction is
    // never committed.
    if (derniere == actuelle) return actuelle;
    // The state is written in the same transaction as the records, so both commit or neither does.
    if (auto r = marquer(lot.origine, derniere); !r) return std::unexpected(r.error());
    if (auto r = transaction.valider(); !r) return std::unexpected(r.error());
    return derniere;
  }

  // Empties only the staging table; the copy's records stay untouched.
  std::expected<void, std::string> reprise_commencer() override { return executer(base_.get(), "DELETE FROM reprise"); }

  // Each chunk commits on its own. A repeated key overwrites the staged record, and a null value
  // removes it from staging.
  std::expected<void, std::string> reprise_ajouter(const std::vector<Ecriture>& ecritures) override {
    Transaction transaction(base_.get());
    if (auto r = transaction.commencer(); !r) return r;
    for (const Ecriture& ecriture : ecritures) {
      if (auto r = ecrire("reprise", ecriture); !r) return r;
    }
    return transaction.valider();
  }

  // The three statements and marquer share one transaction, so any failure leaves the old content
  // and revision. The sent revision is taken as is, not compared with the current one.
  std::expected<std::uint64_t, std::string> reprise_terminer(std::string_view origine,
                                                             std::uint64_t revision_envoyee) override {
    Transaction transaction(base_.get());
    if (auto r = transaction.commencer(); !r) return std::unexpected(r.error());
    for (const char* sql :
         {"DELETE FROM enregistrements", "INSERT INTO enregistrements SELECT magasin, cle, valeur FROM reprise",
          "DELETE FROM reprise"}) {
      if (auto r = executer(base_.get(), sql); !r) return std::unexpected(r.error());
    }
    if (auto r = marquer(std::string(origine), revision_envoyee); !r) return std::unexpected(r.error());
    if (auto r = transaction.valider(); !r) return std::unexpected(r.error());
    return revision_envoyee;
  }

  std::expected<Page, std::string> lire(std::string_view magasin, std::string_view apres, std::size_t limite) override {
    return lire_page(base_.get(), magasin, apres, limite);
  }

  // The backup is written under a ".partiel" name and renamed only when complete, so the final
  // name never points to a half-written file.
  std::expected<PointRestauration, std::string> creer_point(std::string_view motif) override {
    const std::filesystem::path dossier = fichier_.parent_path() / "points";
    std::error_code erreur;
    std::filesystem::create_directories(dossier, erreur);
    if (erreur) return std::unexpected("Point de restauration impossible : " + erreur.message());
    const std::string nom = nom_point(horodatage_fichier(), motif);
    const std::filesystem::path cible = dossier / nom;
    std::filesystem::path provisoire = cible;
    provisoire += ".partiel";
    {
      // destination goes out of scope at the end of this block, before the rename.
      auto destination = ouvrir_base(provisoire, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      if (!destination) return std::unexpected(destination.error());
      // SQLite's online backup copies the live main database into the destination's main database.
      sqlite3_backup* copie = sqlite3_backup_init(destination->get(), "main", base_.get(), "main");
      if (copie == nullptr)
        return std::unexpected(erreur_sqlite(destination->get(), "Point de restauration impossible"));
      // -1 copies every page in one step. Any result other than SQLITE_DONE, such as a busy lock
      // or a full disk, discards the partial file.
      const int pas = sqlite3_backup_step(copie, -1);
      // The backup object is finished before the result is checked, so it is released on both
      // paths.
      sqlite3_backup_finish(copie);
      if (pas != SQLITE_DONE) {
        std::filesystem::remove(provisoire, erreur);
        return std::unexpected(erreur_sqlite(destination->get(), "Point de restauration impossible"));
      }
      // A point is one self-contained file.
      (void)executer(destination->get(), "PRAGMA journal_mode = DELETE");
    }
    std::filesystem::rename(provisoire, cible, erreur);
    if (erreur) return std::unexpected("Point de restauration impossible : " + erreur.message());
    // Retention runs after the rename, so the new point is part of the list it judges.
    for (const PointRestauration& ancien : points_a_supprimer(lister_points(dossier))) {
      std::filesystem::remove(dossier / ancien.nom, erreur);
    }
    // The folder is listed again to return the new point as lister_points reports it. The point is
    // missing from that list if retention removed it.
    for (PointRestauration& point : lister_points(dossier)) {
      if (point.nom == nom) return point;
    }
    return std::unexpected(std::string("Point de restauration introuvable après sa création."));
  }

  const std::filesystem::path& fichier() const override { return fichier_; }

  // Static, so lire_point can page a read-only point file with the same query. It asks for limite
  // + 1 rows only to learn whether more exist. With limite 2 and keys a, b, c, it keeps a and b; c
  // then sets suite to "b", and a call with apres "b" returns c.
  static std::expected<Page, std::string> lire_page(sqlite3* base, std::string_view magasin, std::string_view apres,
                                                    std::size_t limite) {
    auto requete = preparer(base,
                            "SELECT cle, valeur FROM enregistrements WHERE magasin = ?1 AND cle > ?2 "
                            "ORDER BY cle LIMIT ?3");
    if (!requete) return std::unexpected(requete.error());
    lier_texte(requete->get(), 1, magasin);
    lier_texte(requete->get(), 2, apres);
    sqlite3_bind_int64(requete->get(), 3, static_cast<sqlite3_int64>(limite) + 1);
    Page page;
    std::string derniere_cle;
    int pas;
    while ((pas = sqlite3_step(requete->get())) == SQLITE_ROW) {
      if (page.valeurs.size() == limite) {
        page.suite = derniere_cle;
        break;
      }
      derniere_cle = colonne_texte(requete->get(), 0);
      page.valeurs.push_back(colonne_texte(requete->get(), 1));
    }
    // A break leaves pas at SQLITE_ROW. Any code other than ROW or DONE is a read failure.
    if (pas != SQLITE_ROW && pas != SQLITE_DONE) return std::unexpected(erreur_sqlite(base, "Copie durable illisible"));
    return page;
  }

 private:
  // 0 when the copy has never been marked.
  std::uint64_t revision() {
    const std::string texte = lire_etat("revision");
    return texte.empty() ? 0 : std::stoull(texte);
  }

  // Gives an empty string both for a missing key and when the query cannot be prepared.
  std::string lire_etat(std::string_view cle) {
    auto requete = preparer(base_.get(), "SELECT valeur FROM etat WHERE cle = ?1");
    if (!requete) return {};
    lier_texte(requete->get(), 1, cle);
    return sqlite3_step(requete->get()) == SQLITE_ROW ? colonne_texte(requete->get(), 0) : std::string();
  }

  // cle is the primary key, so INSERT OR REPLACE keeps a single row per state key.
  std::expected<void, std::string> ecrire_etat(std::string_view cle, std::string_view valeur) {
    auto requete = preparer(base_.get(), "INSERT OR REPLACE INTO etat (cle, valeur) VALUES (?1, ?2)");
    if (!requete) return std::unexpected(requete.error());
    lier_texte(requete->get(), 1, cle);
    lier_texte(requete->get(), 2, valeur);
    if (sqlite3_step(requete->get()) != SQLITE_DONE) {
      return std::unexpected(erreur_sqlite(base_.get(), "Copie durable non écrite"));
    }
    return {};
  }

  // Stamps the current UTC time along with revision and origin.
  std::expected<void, std::string> marquer(const std::string& origine, std::uint64_t revision) {
    if (auto r = ecrire_etat("revision", std::to_string(revision)); !r) return r;
    if (auto r = ecrire_etat("origine", origine); !r) return r;
    return ecrire_etat("derniere_modification", maintenant_iso());
  }

  // The table name comes only from this class ("enregistrements" or "reprise") and is
  // concatenated, since SQL cannot bind identifiers. Removing a key that does not exist succeeds.
  std::expected<void, std::string> ecrire(const char* table, const Ecriture& ecriture) {
    const std::string sql =
        ecriture.valeur ? "INSERT OR REPLACE INTO " + std::string(table) + " (magasin, cle, valeur) VALUES (?1, ?2, ?3)"
                        : "DELETE FROM " + std::string(table) + " WHERE magasin = ?1 AND cle = ?2";
    auto requete = preparer(base_.get(), sql);
    if (!requete) return std::unexpected(requete.error());
    lier_texte(requete->get(), 1, ecriture.magasin);
    lier_texte(requete->get(), 2, ecriture.cle);
    if (ecriture.valeur) lier_texte(requete->get(), 3, *ecriture.valeur);
    if (sqlite3_step(requete->get()) != SQLITE_DONE) {
      return std::unexpected(erreur_sqlite(base_.get(), "Copie durable non écrite"));
    }
    return {};
  }

  Base base_;
  std::filesystem::path fichier_;
};

}  // namespace

// A linear search over kMagasins; the pointer refers to the constexpr array and stays valid for
// the whole program.
const Magasin* trouver_magasin(std::string_view nom) {
  for (const Magasin& magasin : kMagasins) {
    if (magasin.nom == nom) return &magasin;
  }
  return nullptr;
}

// Creates the folder, opens the file, and checks its health. A damaged file is set aside and a
// fresh one opened at the same path. The schema is prepared last.
std::expected<Ouverture, std::string> ouvrir_copie(const std::filesystem::path& fichier) {
  std::error_code erreur;
  std::filesystem::create_directories(fichier.parent_path(), erreur);
  if (erreur) return std::unexpected("Copie durable impossible à créer : " + erreur.message() + ".");
  Ouverture ouverture;
  auto base = ouvrir_base(fichier, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!base) return std::unexpected(base.error());
  switch (verifier_sante(base->get())) {
    case Sante::Saine:
      break;
    case Sante::Inaccessible:
      return std::unexpected(erreur_sqlite(base->get(), "Copie durable impossible à ouvrir"));
    case Sante::Endommagee: {
      // The connection is released before the file and its journals are renamed.
      base->reset();
      auto mis_de_cote = mettre_de_cote(fichier);
      if (!mis_de_cote) return std::unexpected(mis_de_cote.error());
      ouverture.fichier_endommage = *mis_de_cote;
      // The fresh file at the same path starts empty and is not health-checked again.
      base = ouvrir_base(fichier, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      if (!base) return std::unexpected(base.error());
      break;
    }
  }
  if (auto r = preparer_schema(base->get()); !r) return std::unexpected(r.error());
  // The path is kept for the size in etat and for the points folder in creer_point.
  ouverture.copie = std::make_unique<CopieSqlite>(std::move(*base), fichier);
  return ouverture;
}

std::expected<Page, std::string> lire_point(const std::filesystem::path& point, std::string_view magasin,
                                            std::string_view apres, std::size_t limite) {
  std::error_code erreur;
  // A missing point, or a path that is not a regular file, gets its own message before SQLite is
  // involved.
  if (!std::filesystem::is_regular_file(point, erreur)) {
    return std::unexpected(std::string("Point de restauration introuvable."));
  }
  // Opened read-only, so reading a point never modifies or creates it.
  auto base = ouvrir_base(point, SQLITE_OPEN_READONLY);
  if (!base) return std::unexpected(base.error());
  return CopieSqlite::lire_page(base->get(), magasin, apres, limite);
}

}  // namespace zephal::stockage
