/*
 * Builds and parses restore point file names of the form point-{stamp}-{motif}.sqlite and lists
 * the valid ones in a folder, with their size and record count. It also picks which points to
 * delete. lire_nom_point is the gate: lister_points skips any file whose name it rejects. The date
 * it rebuilds, YYYY-MM-DDTHH:MM:SSZ, sorts as text in time order, which both the listing order and
 * the retention in points_a_supprimer rely on.
 */
#include "points_restauration.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <system_error>

#include "platform/platform.h"
#include "sqlite_outils.h"

namespace zephal::stockage {
namespace {

constexpr std::string_view kPrefixe = "point-";
constexpr std::string_view kExtension = ".sqlite";
constexpr std::size_t kLongueurHorodatage = 16;  // 20261214T061500Z
// Closed list: a name whose suffix is any other word is not a restore point.
constexpr std::array<std::string_view, 3> kMotifs = {kMotifQuotidien, "restauration", "securite"};

bool chiffres(std::string_view texte) {
  return std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Days since 1970 of a "YYYY-MM-DD..." date, for grouping by week.
long jour_de(std::string_view date) {
  const int annee = std::stoi(std::string(date.substr(0, 4)));
  const unsigned mois = static_cast<unsigned>(std::stoi(std::string(date.substr(5, 2))));
  const unsigned jour = static_cast<unsigned>(std::stoi(std::string(date.substr(8, 2))));
  const std::chrono::sys_days jours{std::chrono::year{annee} / std::chrono::month{mois} / std::chrono::day{jour}};
  return jours.time_since_epoch().count();
}

// Returns 0 both for an empty table and for a file that cannot be opened or queried.
std::uint64_t compter_enregistrements(const std::filesystem::path& fichier) {
  sqlite3* brute = nullptr;
  const std::string chemin = platform::texte_chemin(fichier);
  // Starts empty so the failed-open branch closes the raw handle only once; ownership passes to
  // base only after a successful open.
  Base base(nullptr);
  if (sqlite3_open_v2(chemin.c_str(), &brute, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(brute);
    return 0;
  }
  base.reset(brute);
  // Declared after base, so the statement is finalized before the connection closes.
  auto requete = preparer(base.get(), "SELECT count(*) FROM enregistrements");
  if (!requete || sqlite3_step(requete->get()) != SQLITE_ROW) return 0;
  return static_cast<std::uint64_t>(sqlite3_column_int64(requete->get(), 0));
}

}  // namespace

bool motif_valide(std::string_view motif) { return std::ranges::find(kMotifs, motif) != kMotifs.end(); }

std::string nom_point(std::string_view horodatage, std::string_view motif) {
  return std::string(kPrefixe) + std::string(horodatage) + "-" + std::string(motif) + std::string(kExtension);
}

std::optional<PointRestauration> lire_nom_point(std::string_view nom) {
  if (!nom.starts_with(kPrefixe) || !nom.ends_with(kExtension)) return std::nullopt;
  // The prefix and extension cannot overlap, so the length is at least 13 and the subtraction
  // never wraps.
  std::string_view milieu = nom.substr(kPrefixe.size(), nom.size() - kPrefixe.size() - kExtension.size());
  // Needs the 16-character stamp, a dash, and at least one motif character.
  if (milieu.size() < kLongueurHorodatage + 2 || milieu[kLongueurHorodatage] != '-') return std::nullopt;
  std::string_view h = milieu.substr(0, kLongueurHorodatage);
  std::string_view motif = milieu.substr(kLongueurHorodatage + 1);
  if (!chiffres(h.substr(0, 8)) || h[8] != 'T' || !chiffres(h.substr(9, 6)) || h[15] != 'Z' || !motif_valide(motif)) {
    return std::nullopt;
  }
  PointRestauration point;
  point.nom = std::string(nom);
  point.motif = std::string(motif);
  // "20261214T061500Z" becomes "2026-12-14T06:15:00Z".
  point.date = std::string(h.substr(0, 4)) + "-" + std::string(h.substr(4, 2)) + "-" + std::string(h.substr(6, 2)) +
               "T" + std::string(h.substr(9, 2)) + ":" + std::string(h.substr(11, 2)) + ":" +
               std::string(h.substr(13, 2)) + "Z";
  return point;
}

// After the newest-first sort, the first seven daily points are kept. An older daily point is kept
// only if it is the first, and so the newest, seen in its week, up to four weeks. The weeks of the
// seven newest are not recorded, so an older point sharing one of those weeks can still be kept.
// Example: dailies on days 20 down to 5 keep 20–14, then one point for each of the next four
// weeks, and delete the rest.
std::vector<PointRestauration> points_a_supprimer(std::vector<PointRestauration> points) {
  std::ranges::sort(points, [](const auto& a, const auto& b) { return a.date > b.date; });
  std::vector<PointRestauration> a_supprimer;
  std::size_t quotidiens = 0;
  std::size_t autres = 0;
  std::set<long> semaines;
  for (PointRestauration& point : points) {
    bool garder;
    if (point.motif == kMotifQuotidien) {
      if (quotidiens < kPointsQuotidiensGardes) {
        ++quotidiens;
        garder = true;
      } else {
        const long semaine = jour_de(point.date) / 7;
        garder = !semaines.contains(semaine) && semaines.size() < kPointsHebdomadairesGardes;
        if (garder) semaines.insert(semaine);
      }
    } else {
      // Post-increment counts every non-daily point, so "restauration" and "securite" share the
      // four slots and every point after the fourth is removed.
      garder = autres++ < kPointsDeSecuriteGardes;
    }
    if (!garder) a_supprimer.push_back(std::move(point));
  }
  return a_supprimer;
}

std::vector<PointRestauration> lister_points(const std::filesystem::path& dossier_points) {
  std::vector<PointRestauration> points;
  std::error_code erreur;
  // The error_code overload leaves an unreadable folder as an empty listing instead of throwing.
  for (const auto& entree : std::filesystem::directory_iterator(dossier_points, erreur)) {
    auto point = lire_nom_point(platform::texte_chemin(entree.path().filename()));
    if (!point) continue;
    point->taille_octets = entree.file_size(erreur);
    point->enregistrements = compter_enregistrements(entree.path());
    points.push_back(std::move(*point));
  }
  std::ranges::sort(points, [](const auto& a, const auto& b) { return a.date > b.date; });
  return points;
}

}  // namespace zephal::stockage
