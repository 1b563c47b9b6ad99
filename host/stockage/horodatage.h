/*
 * Splits a system_clock instant into UTC calendar fields and writes them out in one of two forms.
 * The first is ISO 8601 text with milliseconds. The second is the compact stamp, to the second,
 * used in restore point names. Both formatters go through date_utc, so for one instant they always
 * agree on the day and the time.
 */
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// UTC dates for the copy's state and its restore points' names.
namespace zephal::stockage {

struct DateUtc {
  int annee;
  unsigned mois, jour;
  long heures, minutes, secondes, millisecondes;
};

inline DateUtc date_utc(std::chrono::system_clock::time_point instant) {
  // floor rather than a truncating cast, so an instant before 1970 rounds down to the previous day
  // and ms - jours stays in [0, 24h), giving hh_mm_ss a non-negative time of day.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(instant);
  const auto jours = std::chrono::floor<std::chrono::days>(ms);
  const std::chrono::year_month_day date{jours};
  const std::chrono::hh_mm_ss heure{ms - jours};
  return {int(date.year()),
          unsigned(date.month()),
          unsigned(date.day()),
          long(heure.hours().count()),
          long(heure.minutes().count()),
          long(heure.seconds().count()),
          long(heure.subseconds().count())};
}

// 2026-12-14T06:15:00.123Z
inline std::string iso_utc(std::chrono::system_clock::time_point instant = std::chrono::system_clock::now()) {
  const DateUtc d = date_utc(instant);
  // A four-digit year gives 24 characters, as in 2026-12-14T06:15:00.123Z, plus the terminator.
  char texte[32];
  std::snprintf(texte, sizeof texte, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", d.annee, d.mois, d.jour, d.heures,
                d.minutes, d.secondes, d.millisecondes);
  return texte;
}

// 20261214T061500Z
inline std::string horodatage_compact(
    std::chrono::system_clock::time_point instant = std::chrono::system_clock::now()) {
  const DateUtc d = date_utc(instant);
  // 16 characters plus the terminator, the same length kLongueurHorodatage expects when a point's
  // name is read back.
  char texte[24];
  std::snprintf(texte, sizeof texte, "%04d%02u%02uT%02ld%02ld%02ldZ", d.annee, d.mois, d.jour, d.heures, d.minutes,
                d.secondes);
  return texte;
}

}  // namespace zephal::stockage
