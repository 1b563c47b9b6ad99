/*
 * Raw HTTP helpers for the server tests. requete writes the request text, echanger connects over
 * loopback, sends the pieces and reads until the server closes, and lire_reponse splits out the
 * code, head and body. Failures become empty values: no socket gives empty bytes, and an unusable
 * answer gives a default ReponseBrute with code 0.
 */
#include "http/client_http.h"

#include <thread>

namespace zephal::http::test {

Json ReponseBrute::json() const {
  Json document = Json::parse(corps, nullptr, false);
  // Parsed without exceptions; a body that is not JSON gives null Json.
  return document.is_discarded() ? Json() : document;
}

reseau::Socket connecter_tcp(std::uint16_t port, const std::string& source) {
  // A test never waits forever.
  return reseau::connecter_boucle_locale(port, 20'000, source).value_or(reseau::kAucunSocket);
}

std::string echanger(std::uint16_t port, const std::vector<std::string>& morceaux, std::chrono::milliseconds pause,
                     const std::string& source) {
  reseau::Socket fd = connecter_tcp(port, source);
  if (fd == reseau::kAucunSocket) return {};
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    // The pause comes only between pieces, not before the first.
    if (i > 0) std::this_thread::sleep_for(pause);
    reseau::envoyer(fd, morceaux[i].data(), morceaux[i].size());
  }
  std::string recu;
  char tampon[65536];
  while (true) {
    reseau::Transfert lecture = reseau::recevoir(fd, tampon, sizeof tampon);
    // An interrupted read is retried; any other state than Fait ends the reading.
    if (lecture.etat == reseau::Etat::Interrompu) continue;
    if (lecture.etat != reseau::Etat::Fait) break;
    recu.append(tampon, lecture.octets);
  }
  reseau::fermer(fd);
  return recu;
}

std::optional<ReponseBrute> lire_reponse(const std::string& octets) {
  std::size_t fin = octets.find("\r\n\r\n");
  if (!octets.starts_with("HTTP/1.1 ") || fin == std::string::npos) return std::nullopt;
  ReponseBrute reponse;
  // The code is the three characters after "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" gives 404;
  // std::stoi throws if they are not a number.
  reponse.code = std::stoi(octets.substr(9, 3));
  // The head keeps the blank line that ends it; the body is everything after it.
  reponse.entete = octets.substr(0, fin + 4);
  reponse.corps = octets.substr(fin + 4);
  return reponse;
}

ReponseBrute requete(std::uint16_t port, const std::string& methode, const std::string& cible, const std::string& corps,
                     const std::string& jeton, const std::string& source) {
  std::string brut = methode + " " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!jeton.empty()) brut += "Authorization: Bearer " + jeton + "\r\n";
  if (methode == "POST") brut += "Content-Type: application/json\r\n";
  // Content-Length is sent only with a body. The answer is read until close, so no length is
  // parsed there.
  if (!corps.empty()) brut += "Content-Length: " + std::to_string(corps.size()) + "\r\n";
  brut += "\r\n" + corps;
  return lire_reponse(echanger(port, {brut}, 0ms, source)).value_or(ReponseBrute{});
}

std::uint16_t port_du_statut(const Json& statut_texte) {
  // The argument is a JSON string holding JSON text, parsed a second time: "{\"port\":47820}"
  // gives 47820.
  Json statut = Json::parse(statut_texte.get<std::string>());
  return statut["port"].get<std::uint16_t>();
}

}  // namespace zephal::http::test
