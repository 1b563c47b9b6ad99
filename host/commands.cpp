#include "commands.h"

#include <array>
#include <exception>
#include <string>

#include "enregistrement_fichier.h"
#include "lan/wifi_commands.h"
#include "lien_externe.h"

namespace zephal {
namespace {

constexpr long long kPortMaximum = 65535;

// Reading a checked argument fails with the name of the argument at fault.
template <typename T>
using Argument = std::expected<T, std::string>;

std::string argument_invalide(std::string_view nom) {
  return "Argument manquant ou invalide : " + std::string(nom);
}

const Json* trouver(const Json& arguments, std::string_view nom) {
  if (!arguments.is_object()) return nullptr;
  auto it = arguments.find(nom);
  return it == arguments.end() ? nullptr : &*it;
}

Argument<std::string> texte(const Json& arguments, std::string_view nom) {
  const Json* valeur = trouver(arguments, nom);
  if (valeur == nullptr || !valeur->is_string()) return std::unexpected(argument_invalide(nom));
  return valeur->get<std::string>();
}

Argument<bool> booleen(const Json& arguments, std::string_view nom) {
  const Json* valeur = trouver(arguments, nom);
  if (valeur == nullptr || !valeur->is_boolean()) return std::unexpected(argument_invalide(nom));
  return valeur->get<bool>();
}

Argument<int> port(const Json& arguments, std::string_view nom) {
  const Json* valeur = trouver(arguments, nom);
  if (valeur == nullptr) return std::unexpected(argument_invalide(nom));
  if (valeur->is_number_unsigned()) {
    auto n = valeur->get<unsigned long long>();
    if (n <= static_cast<unsigned long long>(kPortMaximum)) return static_cast<int>(n);
  } else if (valeur->is_number_integer()) {
    auto n = valeur->get<long long>();
    if (n >= 0 && n <= kPortMaximum) return static_cast<int>(n);
  }
  return std::unexpected(argument_invalide(nom));
}

CommandResult commande_enregistrer_fichier_local(lan::WifiRuntime&, const Json& a) {
  auto dossier = texte(a, "dossierApp");
  if (!dossier) return std::unexpected(dossier.error());
  auto nom = texte(a, "nomFichier");
  if (!nom) return std::unexpected(nom.error());
  auto contenu = texte(a, "contenuBase64");
  if (!contenu) return std::unexpected(contenu.error());
  auto ouvrir = booleen(a, "ouvrirApres");
  if (!ouvrir) return std::unexpected(ouvrir.error());
  return enregistrer_fichier_local(*dossier, *nom, *contenu, *ouvrir ? OuvrirApres::Oui : OuvrirApres::Non);
}

CommandResult commande_ouvrir_url_externe(lan::WifiRuntime&, const Json& a) {
  auto url = texte(a, "url");
  if (!url) return std::unexpected(url.error());
  return ouvrir_url_externe(*url);
}

CommandResult commande_demarrer_serveur_wifi(lan::WifiRuntime& runtime, const Json& a) {
  auto numero = port(a, "port");
  if (!numero) return std::unexpected(numero.error());
  auto snapshot = texte(a, "snapshotJson");
  if (!snapshot) return std::unexpected(snapshot.error());
  return lan::demarrer_serveur_wifi(runtime, *numero, *snapshot);
}

CommandResult commande_arreter_serveur_wifi(lan::WifiRuntime& runtime, const Json&) {
  return lan::arreter_serveur_wifi(runtime);
}

CommandResult commande_etat_serveur_wifi(lan::WifiRuntime& runtime, const Json&) {
  return lan::etat_serveur_wifi(runtime);
}

CommandResult commande_maj_snapshot_wifi(lan::WifiRuntime& runtime, const Json& a) {
  auto snapshot = texte(a, "snapshotJson");
  if (!snapshot) return std::unexpected(snapshot.error());
  return lan::maj_snapshot_wifi(runtime, *snapshot);
}

CommandResult commande_maj_delta_wifi(lan::WifiRuntime& runtime, const Json& a) {
  auto delta = texte(a, "deltaJson");
  if (!delta) return std::unexpected(delta.error());
  return lan::maj_delta_wifi(runtime, *delta);
}

CommandResult commande_tirer_mutations_wifi(lan::WifiRuntime& runtime, const Json&) {
  return lan::tirer_mutations_wifi(runtime);
}

CommandResult commande_revoquer_session_wifi(lan::WifiRuntime& runtime, const Json& a) {
  auto token = texte(a, "token");
  if (!token) return std::unexpected(token.error());
  return lan::revoquer_session_wifi(runtime, *token);
}

struct Commande {
  std::string_view nom;
  CommandResult (*executer)(lan::WifiRuntime&, const Json&);
};

constexpr std::array kCommandes = {
    Commande{"enregistrer_fichier_local", commande_enregistrer_fichier_local},
    Commande{"ouvrir_url_externe", commande_ouvrir_url_externe},
    Commande{"demarrer_serveur_wifi", commande_demarrer_serveur_wifi},
    Commande{"arreter_serveur_wifi", commande_arreter_serveur_wifi},
    Commande{"etat_serveur_wifi", commande_etat_serveur_wifi},
    Commande{"maj_snapshot_wifi", commande_maj_snapshot_wifi},
    Commande{"maj_delta_wifi", commande_maj_delta_wifi},
    Commande{"tirer_mutations_wifi", commande_tirer_mutations_wifi},
    Commande{"revoquer_session_wifi", commande_revoquer_session_wifi},
};

constexpr auto kNoms = [] {
  std::array<std::string_view, kCommandes.size()> noms{};
  for (std::size_t i = 0; i < kCommandes.size(); ++i) noms[i] = kCommandes[i].nom;
  return noms;
}();

}  // namespace

std::span<const std::string_view> noms_commandes() { return kNoms; }

CommandResult executer_commande(lan::WifiRuntime& runtime, std::string_view commande, const Json& arguments) noexcept {
  try {
    if (!arguments.is_object() && !arguments.is_null()) {
      return std::unexpected(std::string("Arguments invalides : un objet JSON est attendu."));
    }
    for (const Commande& entree : kCommandes) {
      if (entree.nom == commande) return entree.executer(runtime, arguments);
    }
    return std::unexpected("Commande inconnue : " + std::string(commande));
  } catch (const std::exception& e) {
    return std::unexpected("Erreur interne de l'hôte : " + std::string(e.what()));
  } catch (...) {
    return std::unexpected(std::string("Erreur interne de l'hôte."));
  }
}

}  // namespace zephal
