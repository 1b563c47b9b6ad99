/*
 * Decides whether the LAN server answers a request at all, from its Host header, and whether a
 * POST may change state, from its Content-Type, Sec-Fetch-Site and Origin. hote_reconnu accepts a
 * missing Host, IPv4 literals, "localhost" and the lower-cased names that lire_noms_autorises
 * reads from a list. origine_acceptee requires a JSON body and refuses a cross-site fetch. It then
 * compares the authority of an http Origin with Host, after both are lower-cased and given a port.
 */
#include "lan/politique_origine.h"

#include <algorithm>

#include "http/texte.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

bool est_ipv4(std::string_view nom) {
  int octets = 0;
  while (true) {
    std::size_t chiffres = 0;
    unsigned valeur = 0;
    // The three-digit bound keeps valeur below 1000. In "1234.0.0.1" it stops after "123" and
    // leaves "4" where a dot is required, so the name is refused.
    while (chiffres < nom.size() && nom[chiffres] >= '0' && nom[chiffres] <= '9' && chiffres < 3) {
      valeur = valeur * 10 + static_cast<unsigned>(nom[chiffres] - '0');
      ++chiffres;
    }
    if (chiffres == 0 || valeur > 255) return false;
    nom.remove_prefix(chiffres);
    if (++octets == 4) return nom.empty();
    if (!nom.starts_with('.')) return false;
    nom.remove_prefix(1);
  }
}

// "host[:port]" of an authority, lower-cased, with the default port of http
// written out, so that "http://a" and "a:80" compare equal.
std::string autorite_normalisee(std::string_view autorite) {
  std::string resultat = minuscules_ascii(autorite);
  // Any colon counts as a port, so "a:8080" stays as it is and only a bare "a" becomes "a:80".
  if (resultat.find(':') == std::string::npos) resultat += ":80";
  return resultat;
}

}  // namespace

// Splits on each comma, space or tab. The empty names between repeated separators are skipped, so
// "a, b" gives "a", then an empty piece that is dropped, then "b".
std::vector<std::string> lire_noms_autorises(const char* valeur) {
  std::vector<std::string> noms;
  if (valeur == nullptr) return noms;
  std::string_view reste = valeur;
  while (!reste.empty()) {
    std::size_t fin = reste.find_first_of(", \t");
    std::string_view nom = reste.substr(0, fin);
    if (!nom.empty()) noms.push_back(minuscules_ascii(nom));
    if (fin == std::string_view::npos) break;
    reste.remove_prefix(fin + 1);
  }
  return noms;
}

std::string nom_d_hote(std::string_view hote) {
  std::size_t deux_points = hote.rfind(':');
  // With no colon, rfind gives npos and substr keeps the whole string.
  return minuscules_ascii(hote.substr(0, deux_points));
}

bool hote_reconnu(std::string_view hote, const std::vector<std::string>& noms_autorises) {
  if (hote.empty()) return true;
  std::string nom = nom_d_hote(hote);
  if (std::size_t deux_points = hote.rfind(':'); deux_points != std::string_view::npos) {
    std::string_view port = hote.substr(deux_points + 1);
    // When a colon is present, the port must be one to five decimal digits, so "a:" and "a:123456"
    // are refused before the name is looked at.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
  }
  // A DNS name passes only when it is in the list, compared exactly after lower-casing, so a
  // rebound name is not answered.
  if (nom == "localhost" || est_ipv4(nom)) return true;
  return std::find(noms_autorises.begin(), noms_autorises.end(), nom) != noms_autorises.end();
}

bool origine_acceptee(const RequeteHttp& requete) {
  // The media type is the part before the first ';', trimmed and lower-cased, so
  // "Application/JSON; charset=utf-8" passes.
  std::string type =
      minuscules_ascii(rogner(std::string_view(requete.type_contenu).substr(0, requete.type_contenu.find(';'))));
  if (type != "application/json") return false;
  // Only the value "cross-site" is refused here. Same-site, same-origin, none or a missing header
  // go on to the Origin check.
  if (minuscules_ascii(requete.site_requete) == "cross-site") return false;
  if (requete.origine.empty()) return true;  // not a browser, or a same-origin GET-like POST of an old one
  constexpr std::string_view kSchema = "http://";
  std::string origine = minuscules_ascii(requete.origine);
  if (!origine.starts_with(kSchema)) return false;  // "null", https, or anything else
  std::string_view autorite = std::string_view(origine).substr(kSchema.size());
  if (autorite.ends_with('/')) autorite.remove_suffix(1);
  return autorite_normalisee(autorite) == autorite_normalisee(requete.hote);
}

}  // namespace zephal::lan
