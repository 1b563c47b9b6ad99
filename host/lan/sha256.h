#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zephal::lan {

// SHA-256 (FIPS 180-4) of a byte string. Session tokens are kept only as this
// digest, so the host needs no cryptographic library for it.
std::array<std::uint8_t, 32> sha256(std::string_view octets);

// The digest as 64 lowercase hexadecimal characters.
std::string sha256_hex(std::string_view octets);

}  // namespace zephal::lan
