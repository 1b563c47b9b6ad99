#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace zephal::lan {

// "Now" in milliseconds since the Unix epoch. Sessions, invitations and login
// throttling read time only through it, so tests move time without sleeping.
using Horloge = std::function<std::uint64_t()>;

inline std::uint64_t maintenant_systeme() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace zephal::lan
