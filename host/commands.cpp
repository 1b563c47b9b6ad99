/*
 * Holds the host's command table as a compile-time array in which each row has a name, its
 * declared parameters, its result kind and a function that runs it. executer_commande finds the
 * row by name, checks every declared argument for presence and kind, then runs the function with
 * an Arguments view whose reads can no longer fail. The same table yields the list of names and
 * the JSON contract that the front end's command map must match. Every row's function receives the
 * WifiRuntime, but only the LAN commands use it.
 */
#include "commands.h"

#include <array>
#include <exception>
#include <string>

#include "enregistrement_fichier.h"
#include "lan/wifi_commands.h"
#include "lien_externe.h"
#include "stockage/commandes_copie.h"

namespace zephal {
namespace {

// This is the highest TCP port number, so a Port argument outside 0–65535 is refused before the
// command runs.
constexpr long long kPortMaximum = 65535;

using Parametres = std::span<const Parametre>;

// Arguments already checked against the command's declared parameters: reading
// one cannot fail.
class Arguments {
 public:
  // Arguments keeps a reference, not a copy, so it must not outlive the JSON given to
  // executer_commande.
  explicit Arguments(const Json& json) : json_(json) {}
  // at() and get<>() throw on a missing key or a wrong type. The check in executer_commande rules
  // this out for required declared parameters, and any exception that still escapes is turned into
  // an error text there.
  std::string texte(std::string_view nom) const { return json_.at(nom).get<std::string>(); }
  bool booleen(std::string_view nom) const { return json_.at(nom).get<bool>(); }
  // A Port value has been checked to be at most 65535, so reading it as an int cannot overflow.
  int entier(std::string_view nom) const { return json_.at(nom).get<int>(); }
  // The whole arguments, for commands that read a structured document themselves.
  const Json& json() const { return json_; }

 private:
  const Json& json_;
};

// Port is the only kind whose check also tests a range.
bool conforme(const Json& valeur, GenreValeur genre) {
  switch (genre) {
    case GenreValeur::Texte:
      return valeur.is_string();
    case GenreValeur::Booleen:
      return valeur.is_boolean();
    case GenreValeur::Port:
      // A JSON integer may be stored unsigned or signed, so both are tested. For example, 8080
      // passes, -1 fails the lower bound and 70000 fails the upper bound.
      if (valeur.is_number_unsigned()) return valeur.get<unsigned long long>() <= kPortMaximum;
      if (valeur.is_number_integer()) return valeur.get<long long>() >= 0 && valeur.get<long long>() <= kPortMaximum;
      return false;
    case GenreValeur::Entier:
      // is_number_integer holds for signed and unsigned integers alike, but not for 1.5.
      return valeur.is_number_integer();
    case GenreValeur::Objet:
      return valeur.is_object();
    // Rien accepts only null, which is the value a command without a result returns.
    case GenreValeur::Rien:
      return valeur.is_null();
  }
  return false;
}

// Every field is constexpr-constructible, so the whole table is built at compile time.
struct Commande {
  using Execution = CommandResult (*)(lan::WifiRuntime&, const Arguments&);
  // Without a Presence argument, the result is declared non-null and resultat_facultatif stays
  // false.
  constexpr Commande(std::string_view n, Parametres p, GenreValeur r, Execution e)
      : nom(n), parametres(p), resultat(r), executer(e) {}
  // A result that may also be null.
  constexpr Commande(std::string_view n, Parametres p, GenreValeur r, Presence pr, Execution e)
      : nom(n), parametres(p), resultat(r), resultat_facultatif(pr == Presence::Facultatif), executer(e) {}

  std::string_view nom;
  Parametres parametres;
  GenreValeur resultat;
  // Only contrat_commandes reads this flag, to add "?" to the result kind; executer_commande does
  // not check results against it.
  bool resultat_facultatif = false;
  Execution executer;
};

// Commands without parameters point here, so the check loop does nothing and null arguments are
// accepted.
constexpr std::array<Parametre, 0> kAucunParametre{};
// Each parameter list is its own constexpr array because the span in a Commande must point at
// storage that lives as long as the table.
constexpr std::array kParametresEnregistrer = {
    Parametre{"dossierApp", GenreValeur::Texte},
    Parametre{"nomFichier", GenreValeur::Texte},
    Parametre{"contenuBase64", GenreValeur::Texte},
    Parametre{"ouvrirApres", GenreValeur::Booleen},
};
constexpr std::array kParametresUrl = {Parametre{"url", GenreValeur::Texte}};
constexpr std::array kParametresDemarrer = {
    Parametre{"port", GenreValeur::Port},
    Parametre{"snapshotJson", GenreValeur::Texte},
};
constexpr std::array kParametresSnapshot = {Parametre{"snapshotJson", GenreValeur::Texte}};
constexpr std::array kParametresDelta = {Parametre{"deltaJson", GenreValeur::Texte}};
constexpr std::array kParametresToken = {Parametre{"token", GenreValeur::Texte}};
// The durable copy's commands read their documents (a batch, a resend step) themselves.
constexpr std::array kParametresLot = {Parametre{"lot", GenreValeur::Objet}};
constexpr std::array kParametresReprise = {Parametre{"etape", GenreValeur::Texte}};
// point is the only facultative parameter in the table: it may be absent, but when present it must
// be a string.
constexpr std::array kParametresLecture = {
    Parametre{"magasin", GenreValeur::Texte},
    Parametre{"apres", GenreValeur::Texte},
    Parametre{"limite", GenreValeur::Entier},
    Parametre{"point", GenreValeur::Texte, Presence::Facultatif},
};
constexpr std::array kParametresPoint = {Parametre{"motif", GenreValeur::Texte}};

// The LAN documents (status, pull, publication answers) come back as JSON text.
constexpr std::array kCommandes = {
    Commande{"enregistrer_fichier_local", kParametresEnregistrer, GenreValeur::Texte,
             [](lan::WifiRuntime&, const Arguments& a) {
               // Each lambda reads its arguments by the names in its parameter array; any other
               // name would make at() throw.
               return enregistrer_fichier_local(a.texte("dossierApp"), a.texte("nomFichier"), a.texte("contenuBase64"),
                                                a.booleen("ouvrirApres") ? OuvrirApres::Oui : OuvrirApres::Non);
             }},
    Commande{"ouvrir_url_externe", kParametresUrl, GenreValeur::Rien,
             [](lan::WifiRuntime&, const Arguments& a) { return ouvrir_url_externe(a.texte("url")); }},
    Commande{"demarrer_serveur_wifi", kParametresDemarrer, GenreValeur::Texte,
             [](lan::WifiRuntime& r, const Arguments& a) {
               return lan::demarrer_serveur_wifi(r, a.entier("port"), a.texte("snapshotJson"));
             }},
    Commande{"arreter_serveur_wifi", kAucunParametre, GenreValeur::Rien,
             [](lan::WifiRuntime& r, const Arguments&) { return lan::arreter_serveur_wifi(r); }},
    Commande{"etat_serveur_wifi", kAucunParametre, GenreValeur::Texte,
             [](lan::WifiRuntime& r, const Arguments&) { return lan::etat_serveur_wifi(r); }},
    Commande{
        "maj_snapshot_wifi", kParametresSnapshot, GenreValeur::Texte,
        [](lan::WifiRuntime& r, const Arguments& a) { return lan::maj_snapshot_wifi(r, a.texte("snapshotJson")); }},
    Commande{"maj_delta_wifi", kParametresDelta, GenreValeur::Texte,
             [](lan::WifiRuntime& r, const Arguments& a) { return lan::maj_delta_wifi(r, a.texte("deltaJson")); }},
    Commande{"tirer_mutations_wifi", kAucunParametre, GenreValeur::Texte,
             [](lan::WifiRuntime& r, const Arguments&) { return lan::tirer_mutations_wifi(r); }},
    Commande{"revoquer_session_wifi", kParametresToken, GenreValeur::Rien,
             [](lan::WifiRuntime& r, const Arguments& a) { return lan::revoquer_session_wifi(r, a.texte("token")); }},
    Commande{"etat_copie_durable", kAucunParametre, GenreValeur::Objet,
             [](lan::WifiRuntime&, const Arguments&) { return stockage::etat_copie_durable(); }},
    Commande{"consigner_ecritures", kParametresLot, GenreValeur::Objet,
             [](lan::WifiRuntime&, const Arguments& a) { return stockage::consigner_ecritures(a.json()); }},
    Commande{"reprendre_copie_durable", kParametresReprise, GenreValeur::Objet, Presence::Facultatif,
             [](lan::WifiRuntime&, const Arguments& a) { return stockage::reprendre_copie_durable(a.json()); }},
    Commande{"lire_copie_durable", kParametresLecture, GenreValeur::Objet,
             [](lan::WifiRuntime&, const Arguments& a) { return stockage::lire_copie_durable(a.json()); }},
    Commande{"creer_point_restauration", kParametresPoint, GenreValeur::Objet, Presence::Facultatif,
             [](lan::WifiRuntime&, const Arguments& a) { return stockage::creer_point_restauration(a.json()); }},
    Commande{"lister_points_restauration", kAucunParametre, GenreValeur::Objet,
             [](lan::WifiRuntime&, const Arguments&) { return stockage::lister_points_restauration(); }},
};

// The names are built at compile time from the table, so noms_commandes returns a span over static
// storage in table order without allocating.
constexpr auto kNoms = [] {
  std::array<std::string_view, kCommandes.size()> noms{};
  for (std::size_t i = 0; i < kCommandes.size(); ++i) noms[i] = kCommandes[i].nom;
  return noms;
}();

// These names are part of the contract text, so renaming one changes what the front end's command
// map must match.
std::string_view nom_genre(GenreValeur genre) {
  switch (genre) {
    case GenreValeur::Texte:
      return "texte";
    case GenreValeur::Booleen:
      return "booleen";
    case GenreValeur::Port:
      return "port";
    case GenreValeur::Entier:
      return "entier";
    case GenreValeur::Objet:
      return "objet";
    case GenreValeur::Rien:
      return "rien";
  }
  return "?";
}

// "texte", or "texte?" when the value may be missing (an argument) or null (a result).
std::string nom_genre(GenreValeur genre, bool facultatif) {
  // For example, (Texte, true) gives "texte?" and (Objet, false) gives "objet".
  return std::string(nom_genre(genre)) + (facultatif ? "?" : "");
}

}  // namespace

// The span views kNoms, which lives for the whole program.
std::span<const std::string_view> noms_commandes() { return kNoms; }

Json contrat_commandes() {
  Json contrat = Json::object();
  for (const Commande& commande : kCommandes) {
    Json parametres = Json::object();
    for (const Parametre& p : commande.parametres) {
      // For lire_copie_durable this gives "texte" for magasin and apres, "entier" for limite and
      // "texte?" for point.
      parametres[std::string(p.nom)] = nom_genre(p.genre, p.presence == Presence::Facultatif);
    }
    // Json is ordered_json, so commands and their arguments appear in table order in the contract.
    contrat[std::string(commande.nom)] = {{"arguments", parametres},
                                          {"resultat", nom_genre(commande.resultat, commande.resultat_facultatif)}};
  }
  return contrat;
}

CommandResult executer_commande(lan::WifiRuntime& runtime, std::string_view commande, const Json& arguments) noexcept {
  try {
    // Null stands for no arguments, so a command with no parameters or only facultative ones can
    // be called with null; one with a required parameter then fails on that parameter.
    if (!arguments.is_object() && !arguments.is_null()) {
      return std::unexpected(std::string("Arguments invalides : un objet JSON est attendu."));
    }
    for (const Commande& entree : kCommandes) {
      if (entree.nom != commande) continue;
      for (const Parametre& p : entree.parametres) {
        // With null there is nothing to search, so every parameter counts as missing.
        auto valeur = arguments.is_object() ? arguments.find(p.nom) : arguments.end();
        // A missing facultative argument is skipped, but one that is present is still checked for
        // its kind.
        if (valeur == arguments.end() && p.presence == Presence::Facultatif) continue;
        if (valeur == arguments.end() || !conforme(*valeur, p.genre)) {
          // The check stops at the first bad argument in declared order. For demarrer_serveur_wifi
          // with port 70000 and no snapshotJson, the message names port.
          return std::unexpected("Argument manquant ou invalide : " + std::string(p.nom));
        }
      }
      // Only the first row with the matching name runs.
      return entree.executer(runtime, Arguments(arguments));
    }
    // This is reached when no row has the name, including an empty name.
    return std::unexpected("Commande inconnue : " + std::string(commande));
  } catch (const std::exception& e) {
    // The catches keep the noexcept promise, since an exception leaving a noexcept function would
    // call std::terminate.
    return std::unexpected("Erreur interne de l'hôte : " + std::string(e.what()));
  } catch (...) {
    return std::unexpected(std::string("Erreur interne de l'hôte."));
  }
}

}  // namespace zephal
