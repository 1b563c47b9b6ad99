#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zephal::lan {

// Where the outgoing interface is asked for, in this order.
struct CibleSonde {
  std::string_view adresse;
  std::uint16_t port;
};
inline constexpr CibleSonde kCiblesSonde[] = {
    {"192.168.1.1", 80}, {"192.168.0.1", 80}, {"192.168.137.1", 80}, {"192.168.43.1", 80},
    {"10.0.0.1", 80},    {"172.16.0.1", 80},  {"8.8.8.8", 80},
};

// The local IPv4 address (host byte order) that the system would use towards a
// target, or nothing.
using SondeUdp = std::function<std::optional<std::uint32_t>(const CibleSonde&)>;

// A UDP socket connected to the target: connect() only chooses the route, no
// packet leaves the machine. Nothing is ever sent on it.
std::optional<std::uint32_t> sonder_udp(const CibleSonde& cible);

// Loopback, 0.0.0.0 and link-local (169.254/16) addresses are never announced.
bool adresse_annoncable(std::uint32_t adresse);

std::string adresse_pointee(std::uint32_t adresse);

// The first announceable address over the targets, else "127.0.0.1".
std::string adresse_lan(const SondeUdp& sonde = sonder_udp);

}  // namespace zephal::lan
