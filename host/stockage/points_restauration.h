#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "copie_durable.h"

// Restore points: files points/point-{UTC stamp}-{motif}.sqlite beside the copy,
// and which of them to keep.
namespace zephal::stockage {

inline constexpr std::size_t kPointsQuotidiensGardes = 7;
inline constexpr std::size_t kPointsHebdomadairesGardes = 4;
// Points taken before or at a restore.
inline constexpr std::size_t kPointsDeSecuriteGardes = 4;

inline constexpr std::string_view kMotifQuotidien = "quotidien";

bool motif_valide(std::string_view motif);

// "20261214T061500Z" + "quotidien" -> "point-20261214T061500Z-quotidien.sqlite".
std::string nom_point(std::string_view horodatage, std::string_view motif);

// The point a file name describes (date and motif), or nothing for another file.
std::optional<PointRestauration> lire_nom_point(std::string_view nom);

// Daily points: the 7 newest, then the newest of each older week, for 4 weeks.
// Other points: the 4 newest. Everything else is returned, to be removed.
std::vector<PointRestauration> points_a_supprimer(std::vector<PointRestauration> points);

}  // namespace zephal::stockage
