#include "lan/adresse_lan.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zephal::lan {

std::optional<std::uint32_t> sonder_udp(const CibleSonde& cible) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::uint32_t> resultat;
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_addr.s_addr = htonl(INADDR_ANY);
  sockaddr_in distante{};
  distante.sin_family = AF_INET;
  distante.sin_port = htons(cible.port);
  std::string adresse(cible.adresse);
  socklen_t taille = sizeof locale;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
      ::inet_pton(AF_INET, adresse.c_str(), &distante.sin_addr) == 1 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&locale), &taille) == 0 && locale.sin_family == AF_INET) {
    resultat = ntohl(locale.sin_addr.s_addr);
  }
  ::close(fd);
  return resultat;
}

bool adresse_annoncable(std::uint32_t adresse) {
  std::uint32_t premier = adresse >> 24;
  bool lien_local = (adresse >> 16) == ((169u << 8) | 254u);
  return premier != 127 && adresse != 0 && !lien_local;
}

std::string adresse_pointee(std::uint32_t adresse) {
  return std::to_string(adresse >> 24) + "." + std::to_string((adresse >> 16) & 0xFF) + "." +
         std::to_string((adresse >> 8) & 0xFF) + "." + std::to_string(adresse & 0xFF);
}

std::string adresse_lan(const SondeUdp& sonde) {
  for (const CibleSonde& cible : kCiblesSonde) {
    auto adresse = sonde(cible);
    if (adresse && adresse_annoncable(*adresse)) return adresse_pointee(*adresse);
  }
  return "127.0.0.1";
}

}  // namespace zephal::lan
