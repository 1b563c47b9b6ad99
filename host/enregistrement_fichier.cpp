/*
 * Saves a Base64-encoded file, without replacing any file, in a caller-named subfolder of the
 * documents folder, or of a fallback. Folder and file names are cleaned first. The name is tried
 * as given, then with " (2)", " (3)" and so on before the extension, until the platform creates a
 * new file. The saved path comes back as JSON text, and the file can be opened afterwards.
 */
#include "enregistrement_fichier.h"

#include <system_error>

#include "base64.h"
#include "nettoyage_nom.h"
#include "platform/platform.h"

namespace zephal {
namespace {

constexpr std::string_view kDossierParDefaut = "ZEPHAL";
constexpr std::string_view kNomParDefaut = "document-zephal.pdf";
// Names tried before giving up: enough for years of daily exports of one list.
constexpr unsigned kNumerosMax = 9999;
// Extensions of two parts, kept whole when a number is added.
constexpr std::string_view kExtensionsDoubles[] = {".zephal.json"};

std::string_view extension_de(std::string_view nom) {
  for (std::string_view double_ext : kExtensionsDoubles) {
    // A name that is exactly ".zephal.json" falls through to the single-dot rule and gets ".json",
    // which keeps its base non-empty.
    if (nom.size() > double_ext.size() && nom.ends_with(double_ext)) return nom.substr(nom.size() - double_ext.size());
  }
  const auto point = nom.rfind('.');
  // A name that starts with its only dot (".profile") has no extension.
  if (point == std::string_view::npos || point == 0) return {};
  return nom.substr(point);
}

}  // namespace

// For example, ("liste.zephal.json", 3) gives "liste (3).zephal.json", ("rapport.pdf", 2) gives
// "rapport (2).pdf" and ("notes", 2) gives "notes (2)". Numbers 0 and 1 keep the name unchanged.
std::string nom_numerote(std::string_view nom, unsigned numero) {
  if (numero <= 1) return std::string(nom);
  const std::string_view extension = extension_de(nom);
  const std::string_view base = nom.substr(0, nom.size() - extension.size());
  return std::string(base) + " (" + std::to_string(numero) + ")" + std::string(extension);
}

std::filesystem::path dossier_base_enregistrement() {
  if (auto documents = platform::dossier_documents()) return *documents;
  if (auto locales = platform::dossier_donnees_locales()) return *locales;
  return platform::dossier_temporaire();
}

CommandResult enregistrer_fichier_local(std::string_view dossier_app, std::string_view nom_fichier,
                                        std::string_view contenu_base64, OuvrirApres ouvrir) {
  const std::string dossier = platform::nom_utilisable(nettoyer_nom(dossier_app, kDossierParDefaut));
  const std::string nom = platform::nom_utilisable(nettoyer_nom(nom_fichier, kNomParDefaut));

  // Decoding happens before any folder is created, so bad Base64 leaves nothing on disk.
  auto octets = decoder_base64(contenu_base64);
  if (!octets) return std::unexpected(std::string("Caractère base64 invalide"));

  const std::filesystem::path dossier_cible = dossier_base_enregistrement() / dossier;
  std::error_code erreur;
  std::filesystem::create_directories(dossier_cible, erreur);
  if (erreur) return std::unexpected("Création dossier impossible : " + erreur.message());

  std::filesystem::path chemin;
  for (unsigned numero = 1;; ++numero) {
    if (numero > kNumerosMax) return std::unexpected("Écriture fichier impossible : trop de fichiers nommés " + nom);
    // The numbered name goes through nom_utilisable again, because the " (n)" suffix changes it.
    chemin = dossier_cible / platform::nom_utilisable(nom_numerote(nom, numero));
    // Only a Creee result ends the loop; any other successful result moves on to the next number,
    // and an error stops the save.
    auto creation = platform::creer_fichier_nouveau(chemin, *octets);
    if (!creation) return std::unexpected("Écriture fichier impossible : " + creation.error());
    if (*creation == platform::Creation::Creee) break;
  }

  // Opening is a convenience: the file is saved whether or not a program starts.
  const std::string texte = platform::texte_chemin(chemin);
  if (ouvrir == OuvrirApres::Oui) (void)platform::ouvrir_avec_programme_associe(texte);
  return Json(texte);
}

}  // namespace zephal
