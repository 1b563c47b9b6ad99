/*
 * Parses one HTTP/1.1 request from raw bytes. analyser_requete finds the end of the header block
 * with longueur_entete, parses only that slice with analyser_entete, then cuts the body to the
 * announced length. analyser_entete reads the request line, keeps a few headers and refuses any
 * framing that could be read two ways: several or comma-listed Content-Length values, or any
 * Transfer-Encoding. refus_cadrage turns a rejection into a status and message, or into nothing
 * for a silent close.
 */
#include "http/requete_http.h"

#include <algorithm>
#include <limits>

#include "http/texte.h"

namespace zephal::http {
namespace {

constexpr std::string_view kFinEntete = "\r\n\r\n";

// No '\n': lines are already split on it.
bool est_blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next whitespace-separated word of a line, advancing past it.
std::string_view mot_suivant(std::string_view& ligne) {
  std::size_t debut = 0;
  while (debut < ligne.size() && est_blanc(ligne[debut])) ++debut;
  std::size_t fin = debut;
  while (fin < ligne.size() && !est_blanc(ligne[fin])) ++fin;
  std::string_view mot = ligne.substr(debut, fin - debut);
  ligne.remove_prefix(fin);
  return mot;
}

// Lines may end in CR LF or in a bare LF.
std::string_view sans_cr_final(std::string_view ligne) {
  if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
  return ligne;
}

void lire_autorisation(std::string_view valeur, std::string& jeton) {
  // Only "Bearer " and "bearer " are read; a later Authorization header replaces the token, and
  // "Bearer " with nothing after it gives an empty token.
  if (valeur.size() <= 6) return;
  if (valeur.starts_with("Bearer ") || valeur.starts_with("bearer ")) {
    jeton = std::string(rogner(valeur.substr(7)));
  }
}

}  // namespace

std::string_view nom_rejet(RejetRequete rejet) {
  switch (rejet) {
    case RejetRequete::EnteteInacheve:
      return "en-tête inachevé";
    case RejetRequete::EnteteTropLong:
      return "en-tête trop long";
    case RejetRequete::LigneRequeteIncomplete:
      return "ligne de requête incomplète";
    case RejetRequete::LongueursMultiples:
      return "plusieurs longueurs de corps";
    case RejetRequete::TransfertEtLongueur:
      return "Transfer-Encoding avec Content-Length";
    case RejetRequete::TransfertInconnu:
      return "codage de transfert inconnu";
    case RejetRequete::TransfertFragmente:
      return "corps fragmenté sans longueur";
    case RejetRequete::LongueurInvalide:
      return "longueur du corps invalide";
    case RejetRequete::NomEnteteMalForme:
      return "nom d'en-tête mal formé";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

std::optional<RefusCadrage> refus_cadrage(RejetRequete rejet) {
  switch (rejet) {
    case RejetRequete::LongueursMultiples:
    case RejetRequete::TransfertEtLongueur:
      return RefusCadrage{400, "Requête refusée : longueur du corps ambiguë."};
    case RejetRequete::TransfertInconnu:
      return RefusCadrage{400, "Requête refusée : codage de transfert non pris en charge."};
    case RejetRequete::TransfertFragmente:
      return RefusCadrage{411, "Requête refusée : la longueur du corps (Content-Length) est requise."};
    case RejetRequete::LongueurInvalide:
      return RefusCadrage{400, "Requête refusée : longueur du corps invalide."};
    case RejetRequete::NomEnteteMalForme:
      return RefusCadrage{400, "Requête refusée : en-tête mal formé."};
    // The header-block and request-line rejections give nothing: the connection is closed
    // unanswered.
    default:
      return std::nullopt;
  }
}

std::expected<std::size_t, RejetRequete> longueur_entete(std::string_view octets) {
  // The blank line must end within the first kTailleMaxEntete bytes, so a block of 65535 bytes
  // passes and one of 65536 does not.
  std::string_view zone = octets.substr(0, kTailleMaxEntete);
  std::size_t position = zone.find(kFinEntete);
  if (position != std::string_view::npos) return position + kFinEntete.size();
  // With fewer bytes, more may still arrive.
  if (octets.size() >= kTailleMaxEntete) return std::unexpected(RejetRequete::EnteteTropLong);
  return std::unexpected(RejetRequete::EnteteInacheve);
}

std::optional<std::size_t> lire_longueur_contenu(std::string_view valeur, std::size_t plafond) {
  if (valeur.empty()) return std::nullopt;
  std::uint64_t total = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : valeur) {
    // A sign, a space or any other character refuses the whole value.
    if (c < '0' || c > '9') return std::nullopt;
    auto chiffre = static_cast<std::uint64_t>(c - '0');
    // total*10+chiffre fits only when total ≤ (max−chiffre)/10; "18446744073709551616" fails on
    // its last digit.
    if (total > (kMax - chiffre) / 10) return std::nullopt;
    total = total * 10 + chiffre;
  }
  // With plafond 4194304, "5000000" gives 4194304.
  return total > plafond ? plafond : static_cast<std::size_t>(total);
}

std::expected<RequeteHttp, RejetRequete> analyser_entete(std::string_view bloc, std::size_t taille_max_corps) {
  std::size_t fin_ligne = bloc.find('\n');
  // With no '\n', the whole block is the request line.
  std::string_view ligne_requete = sans_cr_final(bloc.substr(0, fin_ligne));
  std::string_view reste = fin_ligne == std::string_view::npos ? std::string_view{} : bloc.substr(fin_ligne + 1);

  RequeteHttp requete;
  std::string_view mots = ligne_requete;
  std::string_view methode = mot_suivant(mots);
  std::string_view cible = mot_suivant(mots);
  // "GET" alone, or an empty line, is refused.
  if (methode.empty() || cible.empty()) return std::unexpected(RejetRequete::LigneRequeteIncomplete);
  requete.methode = std::string(methode);

  std::size_t interrogation = cible.find('?');
  // Only the path is decoded; the query stays raw.
  requete.chemin = decoder_pourcent(cible.substr(0, interrogation));
  if (interrogation != std::string_view::npos) requete.requete = std::string(cible.substr(interrogation + 1));

  int longueurs = 0;
  std::optional<std::string> transfert;
  while (!reste.empty()) {
    std::size_t fin = reste.find('\n');
    std::string_view ligne = sans_cr_final(reste.substr(0, fin));
    reste = fin == std::string_view::npos ? std::string_view{} : reste.substr(fin + 1);
    if (ligne.empty()) break;
    std::size_t deux_points = ligne.find(':');
    // A line without ':' is skipped, not refused.
    if (deux_points == std::string_view::npos) continue;
    std::string_view nom_brut = ligne.substr(0, deux_points);
    // A name with whitespace may be read as another header by a proxy in front.
    if (nom_brut.empty() || std::ranges::any_of(nom_brut, est_blanc)) {
      return std::unexpected(RejetRequete::NomEnteteMalForme);
    }
    std::string nom = minuscules_ascii(nom_brut);
    std::string_view valeur = rogner(ligne.substr(deux_points + 1));
    if (nom == "authorization") {
      lire_autorisation(valeur, requete.jeton);
    } else if (nom == "content-length") {
      // "5, 5" is two values as well.
      if (valeur.find(',') != std::string_view::npos) return std::unexpected(RejetRequete::LongueursMultiples);
      // Counted per header line; more than one is refused after the loop, whatever their order.
      ++longueurs;
      auto longueur = lire_longueur_contenu(valeur, taille_max_corps);
      // An invalid value refuses the request even when another Content-Length is valid.
      if (!longueur) return std::unexpected(RejetRequete::LongueurInvalide);
      requete.longueur_contenu = *longueur;
    } else if (nom == "transfer-encoding") {
      // Repeated lines are joined, so "chunked" twice becomes "chunked, chunked" and is refused as
      // unknown.
      transfert = transfert ? *transfert + ", " + std::string(valeur) : std::string(valeur);
    } else if (nom == "host") {
      requete.hote = std::string(valeur);
    } else if (nom == "origin") {
      requete.origine = std::string(valeur);
    } else if (nom == "cookie") {
      // Several Cookie lines are one list.
      if (!requete.cookie.empty()) requete.cookie += "; ";
      requete.cookie += valeur;
    } else if (nom == "content-type") {
      requete.type_contenu = std::string(valeur);
    } else if (nom == "sec-fetch-site") {
      requete.site_requete = std::string(valeur);
    }
  }
  // Checked after the loop, so two Content-Length lines are refused wherever they stand.
  if (longueurs > 1) return std::unexpected(RejetRequete::LongueursMultiples);
  if (transfert) {
    if (longueurs > 0) return std::unexpected(RejetRequete::TransfertEtLongueur);
    // Case is ignored, but the value must be exactly "chunked"; any list or other coding is
    // unknown.
    if (minuscules_ascii(*transfert) != "chunked") return std::unexpected(RejetRequete::TransfertInconnu);
    // Even a well-formed chunked body is refused: this server reads only announced lengths.
    return std::unexpected(RejetRequete::TransfertFragmente);
  }
  return requete;
}

std::expected<RequeteHttp, RejetRequete> analyser_requete(std::string_view octets, std::size_t taille_max_corps) {
  auto longueur = longueur_entete(octets);
  if (!longueur) return std::unexpected(longueur.error());
  // The header parse sees only the block, so body bytes are never read as headers.
  auto requete = analyser_entete(octets.substr(0, *longueur), taille_max_corps);
  if (!requete) return requete;
  // substr stops at the end of the bytes, so a body shorter than announced is kept as it is.
  requete->corps = std::string(octets.substr(*longueur, requete->longueur_contenu));
  return requete;
}

}  // namespace zephal::http
