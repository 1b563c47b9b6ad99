/*
 * Serves the host commands for the durable copy: each one reads its JSON arguments, checks them,
 * and turns the copy's result or French error text into a command result. The commands share one
 * process-wide copy behind a mutex, and that copy is opened lazily on first use. After a failed
 * write the connection is dropped, so the next command opens the file again. Batches are parsed
 * and validated before the lock is taken. Reading a restore point or listing points needs neither
 * the lock nor the live connection.
 */
#include "commandes_copie.h"

#include <mutex>

#include "platform/platform.h"
#include "horodatage.h"
#include "points_restauration.h"

namespace zephal::stockage {
namespace {

// Joined under the local data folder by fichier_copie_par_defaut; the points folder sits beside
// it.
constexpr std::string_view kNomFichier = "donnees.sqlite";

// rang is zero-based but shown one-based: rang 0 gives "écriture 1". consigner_ecritures tells a
// refusal from a failed write by the leading "Lot refusé", so every refusal text must keep that
// prefix.
std::string refus(std::size_t rang, std::string_view raison) {
  return "Lot refusé (écriture " + std::to_string(rang + 1) + ") : " + std::string(raison) + ". Rien n'a été appliqué.";
}

// The copy of this process, behind one lock: the window's command thread and the
// browser shell's answering threads may call at the same time.
struct CopieProcessus {
  std::mutex verrou;
  // Null until the first successful opening, and again after apres_echec drops a broken
  // connection.
  std::unique_ptr<CopieDurable> copie;
  // Text of the last opening or write failure; cleared when an opening succeeds.
  std::string raison_indisponible;
  std::optional<std::string> fichier_endommage;  // reported once by etat_copie_durable
};

// A function-local static is built once, on first call, with thread-safe initialisation, so every
// command shares the same instance and mutex.
CopieProcessus& processus() {
  static CopieProcessus instance;
  return instance;
}

// Opens the copy if needed; the caller holds the lock.
std::expected<CopieDurable*, std::string> copie_ouverte(CopieProcessus& p) {
  // An open copy is reused; ouvrir_copie runs again only when the copy was never opened or was
  // reset after a failure.
  if (p.copie) return p.copie.get();
  auto ouverture = ouvrir_copie(fichier_copie_par_defaut());
  if (!ouverture) {
    p.raison_indisponible = ouverture.error();
    return std::unexpected(ouverture.error());
  }
  p.raison_indisponible.clear();
  p.copie = std::move(ouverture->copie);
  // Only ever set here, never cleared, so a damage report survives until etat_copie_durable has
  // sent it once.
  if (ouverture->fichier_endommage) p.fichier_endommage = ouverture->fichier_endommage;
  return p.copie.get();
}

// A write that failed may leave the connection unusable (disk full): the next
// command opens the file again.
template <typename T>
std::expected<T, std::string> apres_echec(CopieProcessus& p, std::expected<T, std::string> resultat) {
  if (!resultat) {
    // Destroying the copy closes its connection; copie_ouverte will reopen the file on the next
    // command.
    p.copie.reset();
    p.raison_indisponible = resultat.error();
  }
  // The result is passed through unchanged, so callers can wrap a call in it directly.
  return resultat;
}

// Returns null both when objet is not an object and when the field is absent. A field present with
// a JSON null value still yields a non-null pointer, so callers test is_null separately.
const Json* champ(const Json& objet, std::string_view nom) {
  if (!objet.is_object()) return nullptr;
  auto it = objet.find(nom);
  return it == objet.end() ? nullptr : &*it;
}

std::string argument_invalide(std::string_view nom) { return "Argument manquant ou invalide : " + std::string(nom); }

Json point_en_json(const PointRestauration& point) {
  return Json{{"nom", point.nom},
              {"date", point.date},
              {"motif", point.motif},
              {"enregistrements", point.enregistrements},
              {"tailleOctets", point.taille_octets}};
}

// Same folder that CopieSqlite::creer_point derives from its own file, since both start from the
// copy's parent folder.
std::filesystem::path dossier_points() { return fichier_copie_par_defaut().parent_path() / "points"; }

}  // namespace

std::filesystem::path fichier_copie_par_defaut() {
  // Falls back to the temporary folder when the platform reports no local data folder.
  std::filesystem::path base = platform::dossier_donnees_locales().value_or(platform::dossier_temporaire());
  return base / "ZEPHAL" / "com.zephal.trelmo" / std::string(kNomFichier);
}

// Checks each entry in order and rejects the whole list at the first fault. With avec_sequence
// false, as for the resend steps, the sequence field is ignored and stays 0.
std::expected<std::vector<Ecriture>, std::string> lire_ecritures(const Json& ecritures, bool avec_sequence) {
  if (!ecritures.is_array()) return std::unexpected(argument_invalide("ecritures"));
  // The size limit is checked before any entry is read, so an oversized batch costs nothing.
  if (ecritures.size() > kEcrituresParLotMax) {
    return std::unexpected("Lot refusé : plus de " + std::to_string(kEcrituresParLotMax) +
                           " écritures. Rien n'a été appliqué.");
  }
  std::vector<Ecriture> resultat;
  resultat.reserve(ecritures.size());
  for (std::size_t rang = 0; rang < ecritures.size(); ++rang) {
    const Json& entree = ecritures[rang];
    Ecriture ecriture;
    const Json* sequence = champ(entree, "sequence");
    if (avec_sequence) {
      // is_number_unsigned rejects negative and fractional numbers; 0 is rejected too, so
      // sequences start at 1.
      if (sequence == nullptr || !sequence->is_number_unsigned() || sequence->get<std::uint64_t>() == 0) {
        return std::unexpected(refus(rang, "numéro de séquence manquant ou invalide"));
      }
      ecriture.sequence = sequence->get<std::uint64_t>();
      // Strictly increasing: for sequences [3, 5, 5] the third entry is refused as "écriture 3".
      if (!resultat.empty() && ecriture.sequence <= resultat.back().sequence) {
        return std::unexpected(refus(rang, "numéros de séquence dans le désordre"));
      }
    }
    const Json* magasin = champ(entree, "magasin");
    const Magasin* connu =
        magasin != nullptr && magasin->is_string() ? trouver_magasin(magasin->get<std::string>()) : nullptr;
    if (connu == nullptr) return std::unexpected(refus(rang, "magasin inconnu"));
    const Json* cle = champ(entree, "cle");
    // The key must hold between 1 and kLongueurCleMax characters of its UTF-8 string.
    if (cle == nullptr || !cle->is_string() || cle->get_ref<const std::string&>().empty() ||
        cle->get_ref<const std::string&>().size() > kLongueurCleMax) {
      return std::unexpected(refus(rang, "clé manquante ou invalide"));
    }
    const Json* valeur = champ(entree, "valeur");
    if (valeur == nullptr) return std::unexpected(refus(rang, "valeur manquante"));
    // A null value marks a removal, so ecriture.valeur stays empty.
    if (!valeur->is_null()) {
      const Json* cle_interne = champ(*valeur, connu->champ_cle);
      // The record must be an object whose key field ("id" for comptes, "cle" for parametres)
      // equals the entry's cle as JSON. So {"id": 7} with cle "7" is refused, since a number never
      // equals a string.
      if (!valeur->is_object() || cle_interne == nullptr || *cle_interne != *cle) {
        return std::unexpected(refus(rang, "enregistrement mal formé"));
      }
      // Stored as compact JSON text, re-serialised from the parsed value.
      ecriture.valeur = valeur->dump();
    }
    // Takes the canonical name from the table rather than the caller's string.
    ecriture.magasin = std::string(connu->nom);
    ecriture.cle = cle->get<std::string>();
    resultat.push_back(std::move(ecriture));
  }
  return resultat;
}

std::expected<Lot, std::string> lire_lot(const Json& lot) {
  const Json* origine = champ(lot, "origine");
  if (origine == nullptr || !origine->is_string() || origine->get_ref<const std::string&>().empty() ||
      origine->get_ref<const std::string&>().size() > kLongueurCleMax) {
    return std::unexpected(argument_invalide("origine"));
  }
  const Json* ecritures = champ(lot, "ecritures");
  if (ecritures == nullptr) return std::unexpected(argument_invalide("ecritures"));
  // A batch must carry sequence numbers, unlike the resend steps.
  auto lues = lire_ecritures(*ecritures, true);
  if (!lues) return std::unexpected(lues.error());
  return Lot{origine->get<std::string>(), std::move(*lues)};
}

// A copy that cannot be opened or read is not reported as an error. The answer carries disponible
// false and the reason, and always includes the path.
CommandResult etat_copie_durable() {
  CopieProcessus& p = processus();
  std::lock_guard garde(p.verrou);
  Json reponse{{"chemin", platform::texte_chemin(fichier_copie_par_defaut())}};
  auto copie = copie_ouverte(p);
  auto etat =
      copie ? apres_echec(p, (*copie)->etat()) : std::expected<Etat, std::string>(std::unexpected(copie.error()));
  if (!etat) {
    reponse["disponible"] = false;
    reponse["raison"] = etat.error();
    return reponse;
  }
  Json comptages = Json::object();
  // Only stores that hold records appear, because the counts come from a GROUP BY over existing
  // rows.
  for (const ComptageMagasin& c : etat->comptages) comptages[c.magasin] = c.enregistrements;
  reponse["disponible"] = true;
  reponse["revision"] = etat->revision;
  reponse["origine"] = etat->origine;
  reponse["derniereModification"] = etat->derniere_modification;
  reponse["enregistrements"] = etat->enregistrements;
  reponse["comptages"] = std::move(comptages);
  reponse["tailleOctets"] = etat->taille_octets;
  // Reported once: after this answer the field is omitted until another damaged file is set aside.
  if (p.fichier_endommage) {
    reponse["fichierEndommage"] = *p.fichier_endommage;
    p.fichier_endommage.reset();
  }
  return reponse;
}

CommandResult consigner_ecritures(const Json& arguments) {
  // Parsing happens before the lock, so a malformed batch neither waits on another thread nor
  // opens the file.
  const Json* json_lot = champ(arguments, "lot");
  if (json_lot == nullptr) return std::unexpected(argument_invalide("lot"));
  auto lot = lire_lot(*json_lot);
  if (!lot) return std::unexpected(lot.error());
  CopieProcessus& p = processus();
  std::lock_guard garde(p.verrou);
  auto copie = copie_ouverte(p);
  if (!copie) return std::unexpected(copie.error());
  auto revision = (*copie)->appliquer(*lot);
  if (!revision) {
    // A refused batch leaves the connection sound; a failed write may not.
    if (!revision.error().starts_with("Lot refusé")) apres_echec(p, revision);
    return std::unexpected(revision.error());
  }
  return Json{{"revision", *revision}};
}

// Dispatches one step of a full resend per command: commencer empties staging, ajouter stages
// entries without sequences, and terminer swaps them in. The caller sends the steps in that order.
CommandResult reprendre_copie_durable(const Json& arguments) {
  const Json* etape = champ(arguments, "etape");
  if (etape == nullptr || !etape->is_string()) return std::unexpected(argument_invalide("etape"));
  CopieProcessus& p = processus();
  std::lock_guard garde(p.verrou);
  auto copie = copie_ouverte(p);
  if (!copie) return std::unexpected(copie.error());
  const std::string& nom = etape->get_ref<const std::string&>();
  if (nom == "commencer") {
    auto r = apres_echec(p, (*copie)->reprise_commencer());
    if (!r) return std::unexpected(r.error());
    // These steps answer a JSON null on success.
    return Json(nullptr);
  }
  if (nom == "ajouter") {
    const Json* ecritures = champ(arguments, "ecritures");
    if (ecritures == nullptr) return std::unexpected(argument_invalide("ecritures"));
    // Sequences are not read for staged records.
    auto lues = lire_ecritures(*ecritures, false);
    if (!lues) return std::unexpected(lues.error());
    auto r = apres_echec(p, (*copie)->reprise_ajouter(*lues));
    if (!r) return std::unexpected(r.error());
    return Json(nullptr);
  }
  if (nom == "terminer") {
    const Json* origine = champ(arguments, "origine");
    const Json* revision = champ(arguments, "revision");
    if (origine == nullptr || !origine->is_string() || origine->get_ref<const std::string&>().empty()) {
      return std::unexpected(argument_invalide("origine"));
    }
    // Any unsigned value, including 0, is accepted and becomes the copy's revision.
    if (revision == nullptr || !revision->is_number_unsigned()) return std::unexpected(argument_invalide("revision"));
    auto r = apres_echec(p, (*copie)->reprise_terminer(origine->get<std::string>(), revision->get<std::uint64_t>()));
    if (!r) return std::unexpected(r.error());
    return Json{{"revision", *r}};
  }
  // Any other step name is refused as an invalid etape.
  return std::unexpected(argument_invalide("etape"));
}

CommandResult lire_copie_durable(const Json& arguments) {
  const Json* magasin = champ(arguments, "magasin");
  // The store is checked against kMagasins before any file is opened.
  if (magasin == nullptr || !magasin->is_string() || trouver_magasin(magasin->get<std::string>()) == nullptr) {
    return std::unexpected(argument_invalide("magasin"));
  }
  const Json* apres = champ(arguments, "apres");
  // apres is an exclusive lower bound on the key. Stored keys are never empty, so an empty apres
  // starts at the first record.
  if (apres == nullptr || !apres->is_string()) return std::unexpected(argument_invalide("apres"));
  const Json* limite = champ(arguments, "limite");
  // Accepts 1 to kLimitePageMax records per page.
  if (limite == nullptr || !limite->is_number_unsigned() || limite->get<std::size_t>() == 0 ||
      limite->get<std::size_t>() > kLimitePageMax) {
    return std::unexpected(argument_invalide("limite"));
  }
  const Json* point = champ(arguments, "point");
  std::expected<Page, std::string> page;
  if (point != nullptr && !point->is_null()) {
    // Only a point's own file name: never a path that leads elsewhere.
    if (!point->is_string() || !lire_nom_point(point->get<std::string>())) {
      return std::unexpected(argument_invalide("point"));
    }
    // A restore point is read through its own read-only connection, without the process lock or
    // the live copy.
    page = lire_point(dossier_points() / point->get<std::string>(), magasin->get<std::string>(),
                      apres->get<std::string>(), limite->get<std::size_t>());
  } else {
    // The lock is held only for the live copy, and released when this block ends.
    CopieProcessus& p = processus();
    std::lock_guard garde(p.verrou);
    auto copie = copie_ouverte(p);
    if (!copie) return std::unexpected(copie.error());
    page = (*copie)->lire(magasin->get<std::string>(), apres->get<std::string>(), limite->get<std::size_t>());
  }
  if (!page) return std::unexpected(page.error());
  Json valeurs = Json::array();
  // Each stored text is parsed back into JSON, so the front end receives objects, not strings.
  for (const std::string& texte : page->valeurs) valeurs.push_back(Json::parse(texte));
  // suite is null on the last page; otherwise the caller passes it as apres for the next page.
  return Json{{"valeurs", std::move(valeurs)}, {"suite", page->suite ? Json(*page->suite) : Json(nullptr)}};
}

CommandResult creer_point_restauration(const Json& arguments) {
  const Json* motif = champ(arguments, "motif");
  if (motif == nullptr || !motif->is_string() || !motif_valide(motif->get<std::string>())) {
    return std::unexpected(argument_invalide("motif"));
  }
  CopieProcessus& p = processus();
  std::lock_guard garde(p.verrou);
  auto copie = copie_ouverte(p);
  if (!copie) return std::unexpected(copie.error());
  // The daily point is skipped when one already exists for the current UTC day.
  if (motif->get<std::string>() == kMotifQuotidien) {
    // Once a day: nothing to do when today's point exists.
    const std::string jour = iso_utc().substr(0, 10);
    for (const PointRestauration& point : lister_points(dossier_points())) {
      // A JSON null answer means no new point was made.
      if (point.motif == kMotifQuotidien && point.date.starts_with(jour)) return Json(nullptr);
    }
  }
  // creer_point also applies the retention of older points after the copy is made.
  auto point = (*copie)->creer_point(motif->get<std::string>());
  if (!point) return std::unexpected(point.error());
  return point_en_json(*point);
}

CommandResult lister_points_restauration() {
  Json points = Json::array();
  // The points folder is listed without the lock or an open copy, so listing works even while the
  // copy is unavailable.
  for (const PointRestauration& point : lister_points(dossier_points())) points.push_back(point_en_json(point));
  return Json{{"dossier", platform::texte_chemin(dossier_points())}, {"points", std::move(points)}};
}

}  // namespace zephal::stockage
