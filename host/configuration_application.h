#pragma once

#include <filesystem>
#include <string_view>

#include "shell/shell.h"
#include "version_produit.h"

// The application's identity and the settings of its one window, fixed at build
// time.
namespace zephal {

inline constexpr std::string_view kNomProduit = "ZEPHAL Trelmo Pro";
inline constexpr std::string_view kIdentifiantApplication = "com.zephal.trelmo";
inline constexpr std::string_view kPageEntree = "index.html";
inline constexpr std::string_view kMessageErreurDemarrage = "Erreur au démarrage de l'application ZEPHAL";

// {local application data}/ZEPHAL/com.zephal.trelmo, or the same under the
// temporary folder when the user has no local data folder.
std::filesystem::path dossier_application();

shell::Configuration configuration_application(LectureAsset lecture_asset, shell::GestionnaireCommandes gestionnaire);

}  // namespace zephal
