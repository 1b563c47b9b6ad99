/*
 * Routes a start-up error to a replaceable display function, or to the platform's own box when
 * none is set.
 */
#include "shell/boite_erreur.h"

#include <mutex>

namespace zephal::shell {
namespace {

std::mutex verrou_afficheur;

AfficheurErreur& afficheur_remplace() {
  static AfficheurErreur afficheur;
  return afficheur;
}

}  // namespace

void remplacer_afficheur_erreur(AfficheurErreur afficheur) {
  std::lock_guard garde(verrou_afficheur);
  afficheur_remplace() = std::move(afficheur);
}

void afficher_erreur(std::string_view titre, std::string_view texte) {
  AfficheurErreur afficheur;
  {
    std::lock_guard garde(verrou_afficheur);
    // Copied under the lock and called outside it, so a display that blocks until closed holds no
    // lock and can call remplacer_afficheur_erreur.
    afficheur = afficheur_remplace();
  }
  if (afficheur) {
    afficheur(titre, texte);
  } else {
    afficher_erreur_systeme(titre, texte);
  }
}

}  // namespace zephal::shell
