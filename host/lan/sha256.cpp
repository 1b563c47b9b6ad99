/*
 * Computes SHA-256 without a cryptographic library. sha256 passes every full 64-byte block of the
 * input to compresser, then builds one or two final blocks from the leftover bytes, the 0x80
 * marker and the bit length, and writes the eight state words out as 32 bytes. The state h is the
 * only thing carried from block to block, so blocks must be compressed in input order. sha256_hex
 * turns that digest into lowercase hex through hex_minuscule.
 */
#include "lan/sha256.h"

#include <span>

#include "http/texte.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

// The 64 per-round constants of the algorithm; round i of compresser adds kConstantes[i].
constexpr std::array<std::uint32_t, 64> kConstantes = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Right rotation. Every call here passes n between 2 and 25, so neither shift is by 0 or 32, which
// would be undefined for a 32-bit value.
constexpr std::uint32_t rotation(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one block into h; bloc must point to at least 64 readable bytes.
void compresser(std::array<std::uint32_t, 8>& h, const std::uint8_t* bloc) {
  std::array<std::uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i) {
    // Message words are read big-endian: bytes 01 02 03 04 give 0x01020304.
    w[i] = (std::uint32_t{bloc[4 * i]} << 24) | (std::uint32_t{bloc[4 * i + 1]} << 16) |
           (std::uint32_t{bloc[4 * i + 2]} << 8) | std::uint32_t{bloc[4 * i + 3]};
  }
  // Expands the 16 message words to 64, each one built from four earlier words.
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = rotation(w[i - 15], 7) ^ rotation(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = rotation(w[i - 2], 17) ^ rotation(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, hh] = h;
  // Unsigned additions wrap modulo 2^32, which is the arithmetic the algorithm is defined in.
  for (int i = 0; i < 64; ++i) {
    std::uint32_t s1 = rotation(e, 6) ^ rotation(e, 11) ^ rotation(e, 25);
    std::uint32_t choix = (e & f) ^ (~e & g);
    std::uint32_t t1 = hh + s1 + choix + kConstantes[i] + w[i];
    std::uint32_t s0 = rotation(a, 2) ^ rotation(a, 13) ^ rotation(a, 22);
    std::uint32_t majorite = (a & b) ^ (a & c) ^ (b & c);
    std::uint32_t t2 = s0 + majorite;
    hh = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added to the incoming state rather than replacing it, so each block
  // builds on all the blocks before it.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += hh;
}

}  // namespace

std::array<std::uint8_t, 32> sha256(std::string_view octets) {
  // The algorithm's fixed initial state, used for every message including the empty one.
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* donnees = reinterpret_cast<const std::uint8_t*>(octets.data());
  std::size_t complets = octets.size() / 64;
  for (std::size_t i = 0; i < complets; ++i) compresser(h, donnees + 64 * i);

  // The tail, the 0x80 marker and the length in bits fill one or two last blocks.
  std::array<std::uint8_t, 128> fin{};
  std::size_t reste = octets.size() - 64 * complets;
  for (std::size_t i = 0; i < reste; ++i) fin[i] = donnees[64 * complets + i];
  fin[reste] = 0x80;
  // The marker byte and the 8-byte length must fit after the tail. For 70 bytes, reste is 6 and
  // 6+1+8 = 15 fits in one block. For 120 bytes, reste is 56 and 56+9 = 65 needs a second block.
  std::size_t taille_fin = reste + 1 + 8 <= 64 ? 64 : 128;
  std::uint64_t bits = static_cast<std::uint64_t>(octets.size()) * 8;
  // The bit count goes big-endian into the last 8 bytes. For example, 3 input bytes give 24 (0x18)
  // in the final byte.
  for (int i = 0; i < 8; ++i) fin[taille_fin - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t i = 0; i < taille_fin; i += 64) compresser(h, fin.data() + i);

  std::array<std::uint8_t, 32> resultat{};
  // Each state word is written big-endian, so h[0] becomes bytes 0 to 3 of the digest.
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) resultat[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  }
  return resultat;
}

std::string sha256_hex(std::string_view octets) {
  auto condense = sha256(octets);
  return hex_minuscule(condense);
}

}  // namespace zephal::lan
