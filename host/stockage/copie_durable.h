#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The durable copy of the main device's database: every committed write of the
// web view's IndexedDB, kept in one SQLite file on disk. The web view's profile is
// a cache; this file is what survives a wiped profile, the other window or a
// reinstall. One interface, one implementation (copie_sqlite.cpp).
namespace zephal::stockage {

// The stores of the front end's database that the copy keeps, with the field that
// holds each record's key. A batch naming another store is refused whole.
struct Magasin {
  std::string_view nom;
  std::string_view champ_cle;
};
inline constexpr std::array kMagasins = {
    Magasin{"comptes", "id"},       Magasin{"parametres", "cle"},         Magasin{"journal", "id"},
    Magasin{"meta", "cle"},         Magasin{"formation", "id"},           Magasin{"voyages_projets", "id"},
    Magasin{"dossiers_visa", "id"}, Magasin{"vols_hebergements", "id"},   Magasin{"sante_bagages", "id"},
    Magasin{"budget_voyage", "id"}, Magasin{"modeles_preparation", "id"},
};
const Magasin* trouver_magasin(std::string_view nom);

// One committed write: a record put (its JSON text) or removed (no value).
struct Ecriture {
  std::uint64_t sequence = 0;
  std::string magasin;
  std::string cle;
  std::optional<std::string> valeur;
};

// A batch from one web database (its origin: a random identifier drawn when that
// database was created). Sequence numbers increase strictly within a batch.
struct Lot {
  std::string origine;
  std::vector<Ecriture> ecritures;
};

struct ComptageMagasin {
  std::string magasin;
  std::uint64_t enregistrements = 0;
};

// What the front end needs to decide at start-up.
struct Etat {
  std::uint64_t revision = 0;         // sequence number of the last write applied
  std::string origine;                // web database that wrote it
  std::string derniere_modification;  // ISO 8601, UTC; empty while the copy is empty
  std::vector<ComptageMagasin> comptages;
  std::uint64_t enregistrements = 0;
  std::uintmax_t taille_octets = 0;
};

// One page of a store, in key order.
struct Page {
  std::vector<std::string> valeurs;  // JSON texts
  std::optional<std::string> suite;  // key to start the next page after, if any
};

struct PointRestauration {
  std::string nom;    // file name inside points/
  std::string date;   // ISO 8601, UTC
  std::string motif;  // "quotidien", "hebdomadaire", "restauration", "securite"
  std::uint64_t enregistrements = 0;
  std::uintmax_t taille_octets = 0;
};

class CopieDurable {
 public:
  virtual ~CopieDurable() = default;

  virtual std::expected<Etat, std::string> etat() = 0;

  // Applies the batch in one transaction and returns the revision acknowledged.
  // Writes already applied (same origin, sequence not above the revision) are
  // skipped, so that a batch sent again changes nothing. Refused whole: a batch
  // from another origin while the copy holds writes the sender has not seen, and a
  // batch that starts beyond the revision + 1 (writes in between were lost).
  virtual std::expected<std::uint64_t, std::string> appliquer(const Lot& lot) = 0;

  // A full resend, in three steps: the records are staged apart, then replace the
  // copy's content in one transaction at the end. Until then the copy is unchanged.
  virtual std::expected<void, std::string> reprise_commencer() = 0;
  virtual std::expected<void, std::string> reprise_ajouter(const std::vector<Ecriture>& ecritures) = 0;
  virtual std::expected<std::uint64_t, std::string> reprise_terminer(std::string_view origine,
                                                                     std::uint64_t revision) = 0;

  virtual std::expected<Page, std::string> lire(std::string_view magasin, std::string_view apres,
                                                std::size_t limite) = 0;

  // SQLite's online backup into points/; the retention of daily and weekly points
  // is applied afterwards.
  virtual std::expected<PointRestauration, std::string> creer_point(std::string_view motif) = 0;

  virtual const std::filesystem::path& fichier() const = 0;
};

// What happened when the file was opened.
struct Ouverture {
  std::unique_ptr<CopieDurable> copie;
  // Set when a damaged file was found: it was renamed to this name, and the copy
  // starts empty.
  std::optional<std::string> fichier_endommage;
};

// Opens (or creates) the copy in this file: WAL journal, synchronous=FULL,
// versioned schema, quick_check. A damaged file is renamed aside, never deleted.
// Fails with a French text (read-only folder, disk full, newer schema).
std::expected<Ouverture, std::string> ouvrir_copie(const std::filesystem::path& fichier);

// Reads a restore point's pages (opened read-only).
std::expected<Page, std::string> lire_point(const std::filesystem::path& point, std::string_view magasin,
                                            std::string_view apres, std::size_t limite);

// The restore points in points/, newest first.
std::vector<PointRestauration> lister_points(const std::filesystem::path& dossier_points);

}  // namespace zephal::stockage
