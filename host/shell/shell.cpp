/*
 * Holds the checks shared by every shell. verifier rejects an incomplete configuration,
 * lire_interface reads the command line and navigation_permise applies the common navigation
 * policy. Shell::executer runs validation, window opening and the event loop in that order, and
 * stops at the first failure.
 */
#include "shell/shell.h"

namespace zephal::shell {
namespace {

std::expected<void, std::string> verifier(const Configuration& c) {
  const Fenetre& f = c.fenetre;
  if (f.titre.empty() || f.libelle.empty()) return std::unexpected(std::string("fenêtre sans titre ou sans libellé"));
  // Minimums must be positive and the starting size at least the minimum, so a width of 800 with a
  // minimum of 1024 is refused.
  if (f.largeur_minimale <= 0 || f.hauteur_minimale <= 0 || f.largeur < f.largeur_minimale ||
      f.hauteur < f.hauteur_minimale) {
    return std::unexpected(std::string("dimensions de fenêtre incohérentes"));
  }
  if (c.page_entree.empty() || !c.lecture_asset || !c.gestionnaire) {
    return std::unexpected(std::string("page d'entrée, lecture des fichiers ou gestionnaire de commandes absent"));
  }
  if (c.dossier_donnees_web.empty() || c.dossier_cache_web.empty()) {
    return std::unexpected(std::string("dossier des données du navigateur absent"));
  }
  return {};
}

}  // namespace

std::expected<Interface, std::string> lire_interface(const std::vector<std::string_view>& arguments) {
  constexpr std::string_view kOption = "--interface=";
  Interface choix = Interface::Defaut;
  // Arguments are read in order and the last valid one wins: "--interface=native
  // --interface=aucune" gives Aucune, and no argument leaves Defaut.
  for (std::string_view argument : arguments) {
    if (!argument.starts_with(kOption)) return std::unexpected("Option inconnue : " + std::string(argument));
    std::string_view valeur = argument.substr(kOption.size());
    if (valeur == "native") {
      choix = Interface::Native;
    } else if (valeur == "navigateur") {
      choix = Interface::Navigateur;
    } else if (valeur == "aucune") {
      choix = Interface::Aucune;
    } else {
      return std::unexpected("Interface inconnue : " + std::string(valeur) + " (native, navigateur ou aucune)");
    }
  }
  return choix;
}

bool navigation_permise(std::string_view adresse, std::string_view origine) {
  if (adresse == "about:blank") return true;
  constexpr std::string_view kBlob = "blob:";
  if (!adresse.starts_with(kBlob)) return false;
  adresse.remove_prefix(kBlob.size());
  return !origine.empty() && adresse.starts_with(origine) && adresse.substr(origine.size()).starts_with('/');
}

std::expected<void, std::string> Shell::executer() {
  if (auto valide = verifier(configuration_); !valide) return valide;
  // The loop is reached only when opening succeeded; a failed opening returns its text unchanged.
  if (auto ouverte = ouvrir_fenetre_impl(); !ouverte) return ouverte;
  return boucle_impl();
}

}  // namespace zephal::shell
