/*
 * Finds the IPv4 address to announce on the LAN by asking, target by target, which local address
 * the system would use to reach it. It falls back to loopback when no answer qualifies.
 */
#include "lan/adresse_lan.h"

#include "http/reseau.h"

namespace zephal::lan {

using namespace zephal::http;

std::optional<std::uint32_t> sonder_udp(const CibleSonde& cible) {
  return reseau::adresse_source_vers(cible.adresse, cible.port);
}

bool adresse_annoncable(std::uint32_t adresse) {
  std::uint32_t premier = adresse >> 24;
  // 169.254/16 holds exactly when the top 16 bits equal 169 · 256 + 254.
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
