// PBKDF2-HMAC-SHA-256 for pages without Web Crypto, compiled to WebAssembly by
// the front end's build (web/security/pbkdf2-wasm.plugin.ts). Freestanding: no
// libc, no imports. The page writes the secret and the salt into this module's
// memory (reserver), then for each 32-byte block of the key calls commencer,
// continuer as many times as it takes, and terminer (pbkdf2-wasm.ts).
//
// The iterations stay here: a JavaScript call per HMAC costs more than the
// hashing itself. The HMAC key's inner and outer states are computed once; each
// iteration is then exactly two SHA-256 compressions of a one-block message
// whose padding never changes.
#include <stdint.h>

#define OCTETS_BLOC 64u
#define OCTETS_EMPREINTE 32u
#define OCTETS_PAGE 65536u

// Provided by the linker: the first address past the stack and static data.
extern unsigned char __heap_base;

static const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

static const uint32_t ETAT_INITIAL[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

static inline uint32_t rotr(uint32_t x, unsigned n) { return (x >> n) | (x << (32u - n)); }

static inline uint32_t lire_be(const uint8_t *p) {
  return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

static inline void ecrire_be(uint8_t *p, uint32_t x) {
  p[0] = (uint8_t)(x >> 24);
  p[1] = (uint8_t)(x >> 16);
  p[2] = (uint8_t)(x >> 8);
  p[3] = (uint8_t)x;
}

// One SHA-256 compression of a block given as 16 big-endian words. The round
// functions are written in their cheapest forms: each Sigma as nested
// rotations, Ch as g ^ (e & (f ^ g)), and Maj as b ^ ((a ^ b) & (b ^ c)), where
// a ^ b is the next round's b ^ c. Loops are unrolled by 8, the number of state
// words: measured in chromium, full unrolling is no faster and makes the module
// 26 KB instead of 10 KB, which the engine then takes longer to optimise.
static inline __attribute__((always_inline)) void compresser(uint32_t etat[8], const uint32_t bloc[16]) {
  uint32_t w[64];
  for (unsigned i = 0; i < 16; i++) w[i] = bloc[i];
#pragma clang loop unroll_count(8)
  for (unsigned i = 16; i < 64; i++) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = etat[0], b = etat[1], c = etat[2], d = etat[3];
  uint32_t e = etat[4], f = etat[5], g = etat[6], h = etat[7];
  uint32_t bc = b ^ c;
#pragma clang loop unroll_count(8)
  for (unsigned i = 0; i < 64; i++) {
    uint32_t t1 = h + rotr(rotr(rotr(e, 14) ^ e, 5) ^ e, 6) + (g ^ (e & (f ^ g))) + K[i] + w[i];
    uint32_t ab = a ^ b;
    uint32_t t2 = rotr(rotr(rotr(a, 9) ^ a, 11) ^ a, 2) + (b ^ (ab & bc));
    bc = ab;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  etat[0] += a;
  etat[1] += b;
  etat[2] += c;
  etat[3] += d;
  etat[4] += e;
  etat[5] += f;
  etat[6] += g;
  etat[7] += h;
}

// A message of any length, for the parts that are not the iteration loop: a
// long HMAC key, and the salt followed by the block number.
typedef struct {
  uint32_t etat[8];
  uint8_t tampon[OCTETS_BLOC];
  uint32_t rempli;
  uint64_t total;
} Sha256;

static void compresser_octets(uint32_t etat[8], const uint8_t *octets) {
  uint32_t bloc[16];
  for (unsigned i = 0; i < 16; i++) bloc[i] = lire_be(octets + 4 * i);
  compresser(etat, bloc);
}

static void sha256_depuis(Sha256 *s, const uint32_t etat[8], uint64_t deja_hache) {
  for (unsigned i = 0; i < 8; i++) s->etat[i] = etat[i];
  s->rempli = 0;
  s->total = deja_hache;
}

static void sha256_ajouter(Sha256 *s, const uint8_t *octets, uint32_t longueur) {
  s->total += longueur;
  while (longueur > 0) {
    s->tampon[s->rempli++] = *octets++;
    longueur--;
    if (s->rempli == OCTETS_BLOC) {
      compresser_octets(s->etat, s->tampon);
      s->rempli = 0;
    }
  }
}

static void sha256_finir(Sha256 *s, uint8_t empreinte[OCTETS_EMPREINTE]) {
  uint64_t bits = s->total * 8u;
  uint8_t fin = 0x80;
  sha256_ajouter(s, &fin, 1);
  uint8_t zero = 0;
  while (s->rempli != OCTETS_BLOC - 8) sha256_ajouter(s, &zero, 1);
  for (unsigned i = 0; i < 8; i++) s->tampon[OCTETS_BLOC - 8 + i] = (uint8_t)(bits >> (56 - 8 * i));
  compresser_octets(s->etat, s->tampon);
  for (unsigned i = 0; i < 8; i++) ecrire_be(empreinte + 4 * i, s->etat[i]);
}

// The states after hashing the padded key XOR ipad and XOR opad.
static void preparer_hmac(const uint8_t *cle, uint32_t longueur, uint32_t etat_interne[8],
                          uint32_t etat_externe[8]) {
  uint8_t bloc[OCTETS_BLOC];
  for (unsigned i = 0; i < OCTETS_BLOC; i++) bloc[i] = 0;
  if (longueur > OCTETS_BLOC) {
    Sha256 s;
    sha256_depuis(&s, ETAT_INITIAL, 0);
    sha256_ajouter(&s, cle, longueur);
    sha256_finir(&s, bloc);
  } else {
    for (uint32_t i = 0; i < longueur; i++) bloc[i] = cle[i];
  }
  uint8_t masque[OCTETS_BLOC];
  for (unsigned i = 0; i < OCTETS_BLOC; i++) masque[i] = bloc[i] ^ 0x36;
  for (unsigned i = 0; i < 8; i++) etat_interne[i] = ETAT_INITIAL[i];
  compresser_octets(etat_interne, masque);
  for (unsigned i = 0; i < OCTETS_BLOC; i++) masque[i] = bloc[i] ^ 0x5c;
  for (unsigned i = 0; i < 8; i++) etat_externe[i] = ETAT_INITIAL[i];
  compresser_octets(etat_externe, masque);
}

// HMAC of a 32-byte message held as words, from the prepared states: the
// message and its padding fill exactly one block after the key's block.
static inline __attribute__((always_inline)) void hmac_empreinte(const uint32_t etat_interne[8],
                                                                 const uint32_t etat_externe[8], uint32_t message[8]) {
  uint32_t bloc[16];
  for (unsigned i = 0; i < 8; i++) bloc[i] = message[i];
  bloc[8] = 0x80000000u;
  for (unsigned i = 9; i < 15; i++) bloc[i] = 0;
  bloc[15] = (OCTETS_BLOC + OCTETS_EMPREINTE) * 8u;
  uint32_t etat[8];
  for (unsigned i = 0; i < 8; i++) etat[i] = etat_interne[i];
  compresser(etat, bloc);
  for (unsigned i = 0; i < 8; i++) bloc[i] = etat[i];
  for (unsigned i = 0; i < 8; i++) etat[i] = etat_externe[i];
  compresser(etat, bloc);
  for (unsigned i = 0; i < 8; i++) message[i] = etat[i];
}

// The derivation under way, kept here between calls so that the page can run
// the iterations in slices (see continuer).
static uint32_t interne[8], externe[8], u[8], t[8];

// Room for `octets` bytes past the static data, growing the memory if needed.
// Returns its address, or 0 when the memory cannot grow.
__attribute__((export_name("reserver"))) uint8_t *reserver(uint32_t octets) {
  uintptr_t debut = (uintptr_t)&__heap_base;
  uint64_t fin = (uint64_t)debut + octets;
  uint64_t disponible = (uint64_t)__builtin_wasm_memory_size(0) * OCTETS_PAGE;
  if (fin > disponible) {
    uint64_t pages = (fin - disponible + OCTETS_PAGE - 1) / OCTETS_PAGE;
    if (pages > 65536u || __builtin_wasm_memory_grow(0, (uintptr_t)pages) == (uintptr_t)-1) return 0;
  }
  return (uint8_t *)debut;
}

// Starts block `numero` of the key: prepares the HMAC states from the secret,
// and computes U1 = HMAC(secret, salt || numero as 32-bit big-endian) = T.
__attribute__((export_name("commencer"))) void commencer(const uint8_t *secret, uint32_t octets_secret,
                                                          const uint8_t *sel, uint32_t octets_sel, uint32_t numero) {
  preparer_hmac(secret, octets_secret, interne, externe);
  uint8_t compteur[4];
  ecrire_be(compteur, numero);
  uint8_t empreinte[OCTETS_EMPREINTE];
  Sha256 s;
  sha256_depuis(&s, interne, OCTETS_BLOC);
  sha256_ajouter(&s, sel, octets_sel);
  sha256_ajouter(&s, compteur, 4);
  sha256_finir(&s, empreinte);
  sha256_depuis(&s, externe, OCTETS_BLOC);
  sha256_ajouter(&s, empreinte, OCTETS_EMPREINTE);
  sha256_finir(&s, empreinte);
  for (unsigned i = 0; i < 8; i++) t[i] = u[i] = lire_be(empreinte + 4 * i);
}

// The next `fois` iterations: U(n+1) = HMAC(secret, U(n)), T ^= U(n+1). The
// page calls this in slices: an engine that first runs a module through a quick
// baseline compiler switches to its optimised code only between calls.
__attribute__((export_name("continuer"))) void continuer(uint32_t fois) {
  uint32_t ui[8], ue[8], uu[8], tt[8];
  for (unsigned i = 0; i < 8; i++) {
    ui[i] = interne[i];
    ue[i] = externe[i];
    uu[i] = u[i];
    tt[i] = t[i];
  }
  for (uint32_t n = 0; n < fois; n++) {
    hmac_empreinte(ui, ue, uu);
    for (unsigned i = 0; i < 8; i++) tt[i] ^= uu[i];
  }
  for (unsigned i = 0; i < 8; i++) {
    u[i] = uu[i];
    t[i] = tt[i];
  }
}

// Writes T, the 32 bytes of the block, to `sortie`, then forgets the states:
// they are worth the secret itself.
__attribute__((export_name("terminer"))) void terminer(uint8_t *sortie) {
  for (unsigned i = 0; i < 8; i++) {
    ecrire_be(sortie + 4 * i, t[i]);
    interne[i] = externe[i] = u[i] = t[i] = 0;
  }
}
