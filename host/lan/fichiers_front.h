#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/reponse_http.h"
#include "asset_store.h"

// The front end served to collaborators' browsers.
namespace zephal::lan {

using namespace zephal::http;

// Its presence in the entry page tells the front end that it runs as a LAN client.
inline constexpr std::string_view kMarqueurPage = R"(<meta name="zephal-wifi-host" content="1" />)";

// "/", "/index.html", the join path and every path whose last segment has no "."
// are pages of the application, answered with the entry page (and its marker:
// without it a phone would start as a main device on an empty database).
bool est_page_application(std::string_view chemin);

// A file under /assets/ whose name carries the build's content hash
// ("index-B1x_9aZc.js"): its content never changes under that name.
bool est_fichier_empreinte(std::string_view chemin);

// Puts the marker before every "</head>", or in front of a page without one.
std::string inserer_marqueur(std::string_view page);

// A front-end file by its path; never outside the front end ("..").
std::optional<Asset> chercher_fichier_front(std::string_view chemin, const LectureAsset& lecture);

// The answer to a GET or HEAD outside the API: a page, a file, or 404.
ReponseHttp repondre_fichier_front(std::string_view chemin, const LectureAsset& lecture);

}  // namespace zephal::lan
