#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lan/wifi_state.h"

// The state file wifi_state.json: sessions, applied operation identifiers and the
// revision survive a restart of the application through it.
namespace zephal::lan {

// The per-user local data folder (tests give a temporary one); nothing means that
// no state file is read or written.
using DossierDonnees = std::function<std::optional<std::filesystem::path>()>;

// {data folder}/ZEPHAL/{cleaned package identifier}/wifi_state.json
std::optional<std::filesystem::path> chemin_fichier_etat(const DossierDonnees& dossier,
                                                         const std::string& identifiant_paquet);

// Reloads what the file holds, when it exists and is valid JSON: the sessions that
// are neither revoked nor past their expiry, the applied operation identifiers,
// and the larger revision. A missing or malformed file changes nothing.
void charger_fichier_etat(WifiState& etat, const std::filesystem::path& chemin, std::uint64_t maintenant_ms);

// Writes {"sessions", "applied_op_uuids", "revision"} through a temporary file and a
// rename, so that a crash never leaves a torn file. Failures are ignored.
void ecrire_fichier_etat(const WifiState& etat, const std::filesystem::path& chemin);

// Writes the state file at its place, when there is a data folder.
void persister_etat(const DossierDonnees& dossier, const WifiState& etat);

}  // namespace zephal::lan
