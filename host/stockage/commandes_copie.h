#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "command_result.h"
#include "copie_durable.h"

// The host commands of the durable copy. The copy of this process lives in
// {local data}/ZEPHAL/com.zephal.trelmo/donnees.sqlite, opened at first use; a
// copy that cannot be opened (read-only folder, disk full) is tried again at the
// next command, and its reason is what etat_copie_durable reports.
namespace zephal::stockage {

inline constexpr std::size_t kEcrituresParLotMax = 5000;
inline constexpr std::size_t kLimitePageMax = 2000;
inline constexpr std::size_t kLongueurCleMax = 512;

// Reads a batch sent by the front end: {origine, ecritures: [{sequence, magasin, cle, valeur}]}
// with valeur an object holding its own key, or null for a removal. Refused whole
// with a French text at the first fault.
std::expected<Lot, std::string> lire_lot(const Json& lot);
std::expected<std::vector<Ecriture>, std::string> lire_ecritures(const Json& ecritures, bool avec_sequence);

std::filesystem::path fichier_copie_par_defaut();

CommandResult etat_copie_durable();
CommandResult consigner_ecritures(const Json& arguments);
CommandResult reprendre_copie_durable(const Json& arguments);
CommandResult lire_copie_durable(const Json& arguments);
CommandResult creer_point_restauration(const Json& arguments);
CommandResult lister_points_restauration();

}  // namespace zephal::stockage
