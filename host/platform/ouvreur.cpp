// The replaceable opener, the same on every platform: tests and the headless
// bridge record what would be opened instead of starting a program.
#include <mutex>

#include "platform/ouvreur_systeme.h"
#include "platform/platform.h"

namespace zephal::platform {
namespace {

std::mutex verrou_ouvreur;
Ouvreur ouvreur_remplace;

}  // namespace

void remplacer_ouvreur(Ouvreur ouvreur) {
  std::lock_guard verrou(verrou_ouvreur);
  ouvreur_remplace = std::move(ouvreur);
}

std::expected<void, std::string> ouvrir_avec_programme_associe(const std::string& cible) {
  {
    std::lock_guard verrou(verrou_ouvreur);
    if (ouvreur_remplace) return ouvreur_remplace(cible);
  }
  return ouvrir_avec_systeme(cible);
}

}  // namespace zephal::platform
