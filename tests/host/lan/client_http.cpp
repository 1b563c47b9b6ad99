/*
 * Provides a bare HTTP/1.1 client over loopback TCP for tests. connecter_tcp opens a socket that
 * can be bound to a chosen source address, so the server sees separate devices. echanger sends the
 * pieces and reads until the peer closes or a 20 s receive timeout expires. lire_reponse splits
 * the bytes into status, header and body, and requete assembles a request from those parts.
 * Failures come back as -1, an empty string or a default ReponseBrute.
 */
#include "client_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace zephal::lan::test {

Json ReponseBrute::json() const {
  // Parsing with exceptions off yields a discarded value for a malformed body, which is turned
  // into a null Json.
  Json document = Json::parse(corps, nullptr, false);
  return document.is_discarded() ? Json() : document;
}

int connecter_tcp(std::uint16_t port, const std::string& source) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (!source.empty()) {
    sockaddr_in locale{};
    locale.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &locale.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    ::close(fd);
    return -1;
  }
  timeval delai{20, 0};  // a test never waits forever
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  return fd;
}

std::string echanger(std::uint16_t port, const std::vector<std::string>& morceaux, std::chrono::milliseconds pause,
                     const std::string& source) {
  int fd = connecter_tcp(port, source);
  if (fd < 0) return {};
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    // The pause separates pieces only and is never taken before the first one.
    if (i > 0) std::this_thread::sleep_for(pause);
    ::send(fd, morceaux[i].data(), morceaux[i].size(), MSG_NOSIGNAL);
  }
  std::string recu;
  char tampon[65536];
  while (true) {
    ssize_t lus = ::recv(fd, tampon, sizeof tampon, 0);
    // Reading stops at end of stream, an error or the receive timeout, so the reply is complete
    // only if the server closes the connection.
    if (lus <= 0) break;
    recu.append(tampon, static_cast<std::size_t>(lus));
  }
  ::close(fd);
  return recu;
}

std::optional<ReponseBrute> lire_reponse(const std::string& octets) {
  std::size_t fin = octets.find("\r\n\r\n");
  if (!octets.starts_with("HTTP/1.1 ") || fin == std::string::npos) return std::nullopt;
  ReponseBrute reponse;
  // The status code is the three characters after "HTTP/1.1 ", so "HTTP/1.1 421 ..." gives 421.
  // The header keeps its blank-line terminator.
  reponse.code = std::stoi(octets.substr(9, 3));
  reponse.entete = octets.substr(0, fin + 4);
  reponse.corps = octets.substr(fin + 4);
  return reponse;
}

ReponseBrute requete(std::uint16_t port, const std::string& methode, const std::string& cible,
                     const std::string& corps, const std::string& jeton, const std::string& source) {
  std::string brut = methode + " " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!jeton.empty()) brut += "Authorization: Bearer " + jeton + "\r\n";
  if (methode == "POST") brut += "Content-Type: application/json\r\n";
  // Content-Length is sent only when there is a body.
  if (!corps.empty()) brut += "Content-Length: " + std::to_string(corps.size()) + "\r\n";
  brut += "\r\n" + corps;
  return lire_reponse(echanger(port, {brut}, 0ms, source)).value_or(ReponseBrute{});
}

std::uint16_t port_du_statut(const Json& statut_texte) {
  // The status arrives as a JSON string that holds a JSON document, so the inner text is parsed
  // before "port" is read.
  Json statut = Json::parse(statut_texte.get<std::string>());
  return statut["port"].get<std::uint16_t>();
}

}  // namespace zephal::lan::test
