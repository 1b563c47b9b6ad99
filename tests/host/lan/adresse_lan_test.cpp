/*
 * Checks which IPv4 addresses may be announced on the local network, and the order in which
 * adresse_lan probes gateways, with a fallback to loopback.
 */
#include "lan/adresse_lan.h"

#include <gtest/gtest.h>

#include <map>

namespace zephal::lan {
namespace {

std::uint32_t ipv4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Packs the four octets most significant first, the host order the functions under test take.
  return (a << 24) | (b << 16) | (c << 8) | d;
}

TEST(AdresseLan, AdressesAnnoncables) {
  struct {
    std::uint32_t adresse;
    bool annoncable;
  } cas[] = {
      {ipv4(192, 168, 1, 20), true},
      {ipv4(10, 0, 0, 5), true},
      {ipv4(127, 0, 0, 1), false},
      {ipv4(127, 1, 2, 3), false},
      {0, false},
      {ipv4(169, 254, 3, 4), false},
      {ipv4(169, 253, 3, 4), true},
      {ipv4(169, 255, 0, 1), true},
  };
  for (const auto& c : cas) EXPECT_EQ(adresse_annoncable(c.adresse), c.annoncable) << adresse_pointee(c.adresse);
}

TEST(AdresseLan, PremiereCibleQuiDonneUneAdresse) {
  // Only the hotspot network answers, after a link-local address.
  std::map<std::string_view, std::uint32_t> routes = {
      {"192.168.0.1", ipv4(169, 254, 7, 7)},
      {"192.168.43.1", ipv4(192, 168, 43, 118)},
      {"8.8.8.8", ipv4(10, 1, 1, 1)},
  };
  std::vector<std::string_view> sondees;
  auto sonde = [&](const CibleSonde& cible) -> std::optional<std::uint32_t> {
    sondees.push_back(cible.adresse);
    EXPECT_EQ(cible.port, 80);
    auto it = routes.find(cible.adresse);
    if (it == routes.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(adresse_lan(sonde), "192.168.43.118");
  EXPECT_EQ(sondees, (std::vector<std::string_view>{"192.168.1.1", "192.168.0.1", "192.168.137.1", "192.168.43.1"}));
  EXPECT_EQ(adresse_lan([](const CibleSonde&) { return std::optional(ipv4(127, 0, 0, 1)); }), "127.0.0.1");
  EXPECT_EQ(adresse_lan([](const CibleSonde&) { return std::optional<std::uint32_t>(); }), "127.0.0.1");
}

}  // namespace
}  // namespace zephal::lan
