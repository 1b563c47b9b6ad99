#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/requete_http.h"

// Which requests the LAN server answers at all (Host), and which POSTs may change
// its state (Origin). A page of another site open in the owner's or a
// collaborator's browser must reach nothing: DNS rebinding needs a name in Host,
// and a cross-site form or fetch carries a foreign Origin, a cross-site
// Sec-Fetch-Site or a Content-Type other than JSON.
namespace zephal::lan {

using namespace zephal::http;

inline constexpr std::string_view kMessageHoteInconnu = "Hôte non reconnu.";
inline constexpr std::string_view kMessageOrigineRefusee = "Origine refusée.";

// Test-only names accepted besides IPv4 literals and "localhost", read once at
// start-up; the shipped application never sets it.
inline constexpr const char* kVariableNomsAutorises = "ZEPHAL_LAN_NOMS_AUTORISES";

// The names of a list such as "zephal-lan.test, autre.test" (commas or spaces),
// lower-cased; none for a missing variable.
std::vector<std::string> lire_noms_autorises(const char* valeur);

// Host without its port, lower-cased: "192.168.1.20:47820" gives "192.168.1.20".
std::string nom_d_hote(std::string_view hote);

// An IPv4 literal, "localhost" or an allowed name, with or without a port. A
// request without Host (not a browser: browsers always send it) is answered.
bool hote_reconnu(std::string_view hote, const std::vector<std::string>& noms_autorises);

// A POST that may change the state: JSON, and not from another origin.
bool origine_acceptee(const RequeteHttp& requete);

}  // namespace zephal::lan
