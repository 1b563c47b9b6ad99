#include "platform/instance_unique.h"

#include <cstdint>
#include <cstdio>

namespace zephal::platform {

std::string nom_instance(std::string_view prefixe, std::string_view dossier) {
  // FNV-1a: stable across runs and platforms, enough to tell folders apart.
  std::uint64_t empreinte = 14695981039346656037ull;
  for (unsigned char c : dossier) {
    empreinte ^= c;
    empreinte *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(empreinte));
  return std::string(prefixe) + "-" + hex;
}

}  // namespace zephal::platform
