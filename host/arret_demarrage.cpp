/*
 * Writes the start-up error text to the given stream, adds a message box only when nobody reads
 * it, and returns exit code 1.
 */
#include "arret_demarrage.h"

#include "configuration_application.h"
#include "shell/boite_erreur.h"

namespace zephal {

int arreter_au_demarrage(std::string_view detail, Temoin temoin, std::ostream& erreurs) {
  const std::string texte = std::string(kMessageErreurDemarrage) + " : " + std::string(detail);
  erreurs << texte << std::endl;
  if (temoin == Temoin::Personne) shell::afficher_erreur(kTitreErreurDemarrage, texte);
  return 1;
}

}  // namespace zephal
