// Reading the data and submitting changes, for a collaborator with a session.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "http/json_outils.h"
#include "lan/routes_internes.h"
#include "lan/sessions.h"
#include "http/texte.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

// The five module tables of the catalogue: the only ones a collaborator writes.
// Accounts, invitations, settings or the journal must never travel from a phone
// into the main device's database.
constexpr std::string_view kTablesModules[] = {"voyages_projets", "dossiers_visa", "vols_hebergements", "sante_bagages",
                                               "budget_voyage"};

// Versions are compared and incremented as integers that the front end's
// numbers hold exactly; a larger base would wrap and turn conflict detection off.
constexpr std::uint64_t kVersionMax = (std::uint64_t{1} << 53) - 1;
// A change may name the fields where its author, settling a conflict, kept his
// value over the main device's; only names pass, and only so many.
constexpr std::size_t kChampsRemplacesMax = 64;
constexpr std::size_t kNomChampMax = 64;

// The field names of "remplace" that pass, or an empty array.
Json champs_remplaces(const Json& corps) {
  Json noms = Json::array();
  const Json* recus = champ(corps, "remplace");
  if (recus == nullptr || !recus->is_array()) return noms;
  for (const Json& nom : *recus) {
    if (noms.size() == kChampsRemplacesMax) break;
    if (!nom.is_string()) continue;
    const auto& texte = nom.get_ref<const std::string&>();
    if (!texte.empty() && texte.size() <= kNomChampMax) noms.push_back(nom);
  }
  return noms;
}

bool table_de_module(std::string_view table) {
  return std::find(std::begin(kTablesModules), std::end(kTablesModules), table) != std::end(kTablesModules);
}

// A version field (the stored record's or the request's base): it counts only
// when it is an integer that is not negative.
std::optional<std::uint64_t> version_champ(const Json& objet, std::string_view cle) {
  return entier_positif_champ(objet, cle);
}

// The system flags stay as the main device stored them: a collaborator must not
// mark a real record as an example (which "Effacer les exemples" would delete).
void garder_drapeau(Json& copie, const Json* stocke, std::string_view cle) {
  const Json* valeur = stocke != nullptr ? champ(*stocke, cle) : nullptr;
  copie[cle] = valeur != nullptr ? *valeur : Json(false);
}

void retirer_tombstones(WifiState& etat, const std::string& table, const std::string& id) {
  Json restants = Json::array();
  for (Json& marqueur : etat.tombstones) {
    bool meme =
        texte_champ(marqueur, "table") == table && champ(marqueur, "id") != nullptr && *champ(marqueur, "id") == id;
    if (!meme) restants.push_back(std::move(marqueur));
  }
  etat.tombstones = std::move(restants);
}

Json* enregistrement_par_id(Json& table, const std::string& id) {
  for (Json& enregistrement : table) {
    const Json* valeur = champ(enregistrement, "id");
    if (valeur != nullptr && *valeur == id) return &enregistrement;
  }
  return nullptr;
}

struct Changement {
  const std::string& table;
  const std::string& op_uuid;
  const std::string& auteur;
};

ReponseApi accepter(WifiState& etat, const Appel& appel, Json mutation, Json reponse) {
  retenir_operation(etat, texte_champ(mutation, "op_uuid"));
  etat.mutations.push_back(std::move(mutation));
  ++etat.revision;
  appel.persister(etat);
  reponse["revision"] = etat.revision;
  return {200, std::move(reponse)};
}

ReponseApi inserer_ou_remplacer(WifiState& etat, const Appel& appel, const Changement& changement) {
  const Json* recu = champ(appel.corps, "record");
  if (recu == nullptr || !recu->is_object()) return erreur_api(400, "Enregistrement manquant.");
  Json copie = *recu;
  std::string id = texte_champ(copie, "id");
  if (id.empty()) return erreur_api(400, "Identifiant d'enregistrement manquant.");
  auto version_base = version_champ(appel.corps, "base_version");
  if (version_base && *version_base > kVersionMax) return erreur_api(400, "Version de base invalide.");

  Json& table = table_modifiable(etat.tables, changement.table);
  Json* stocke = enregistrement_par_id(table, id);
  std::uint64_t nouvelle_version = 1;
  Json cree_le = iso_utc(appel.maintenant_ms);
  if (stocke != nullptr) {
    std::uint64_t actuelle = std::min(version_champ(*stocke, "version_enregistrement").value_or(1), kVersionMax);
    if (version_base && !est_vrai(appel.corps, "force") && *version_base < actuelle) {
      Json conflit = Json::object();
      conflit["ok"] = false;
      conflit["conflit"] = true;
      conflit["erreur"] = "Conflit de version : cette fiche a été modifiée ailleurs.";
      conflit["current"] = *stocke;
      conflit["revision"] = etat.revision;
      return {409, std::move(conflit)};
    }
    nouvelle_version = std::max(actuelle, version_base.value_or(0)) + 1;
    if (const Json* ancien = champ(*stocke, "cree_le"); ancien != nullptr && ancien->is_string()) cree_le = *ancien;
  }
  copie["version_enregistrement"] = nouvelle_version;
  copie["op_uuid"] = changement.op_uuid;
  copie["cree_le"] = cree_le;
  copie["modifie_le"] = iso_utc(appel.maintenant_ms);
  garder_drapeau(copie, stocke, "est_exemple");
  garder_drapeau(copie, stocke, "est_formation");
  // The record this change was accepted over: the main device merges field by
  // field against it when its own copy changed meanwhile.
  Json base = stocke != nullptr ? *stocke : Json();
  if (stocke != nullptr) {
    *stocke = copie;
  } else {
    table.push_back(copie);
  }
  retirer_tombstones(etat, changement.table, id);

  Json mutation = Json::object();
  mutation["op_uuid"] = changement.op_uuid;
  mutation["type"] = "upsert";
  mutation["table"] = changement.table;
  mutation["record"] = copie;
  mutation["utilisateur"] = changement.auteur;
  if (!base.is_null()) mutation["base"] = std::move(base);
  if (Json remplaces = champs_remplaces(appel.corps); !remplaces.empty()) mutation["remplace"] = std::move(remplaces);
  Json reponse = Json::object();
  reponse["ok"] = true;
  reponse["record"] = std::move(copie);
  return accepter(etat, appel, std::move(mutation), std::move(reponse));
}

ReponseApi supprimer(WifiState& etat, const Appel& appel, const Changement& changement) {
  std::string id = texte_champ(appel.corps, "id");
  if (id.empty()) return erreur_api(400, "Identifiant à supprimer manquant.");
  if (etat.tables.contains(changement.table) && etat.tables[changement.table].is_array()) {
    Json& table = etat.tables[changement.table];
    Json restants = Json::array();
    for (Json& enregistrement : table) {
      const Json* valeur = champ(enregistrement, "id");
      if (valeur == nullptr || *valeur != id) restants.push_back(std::move(enregistrement));
    }
    table = std::move(restants);
  }
  retirer_tombstones(etat, changement.table, id);
  Json marqueur = Json::object();
  marqueur["table"] = changement.table;
  marqueur["id"] = id;
  marqueur["deleted_at"] = iso_utc(appel.maintenant_ms);
  marqueur["deleted_by"] = changement.auteur;
  etat.tombstones.push_back(std::move(marqueur));

  Json mutation = Json::object();
  mutation["op_uuid"] = changement.op_uuid;
  mutation["type"] = "delete";
  mutation["table"] = changement.table;
  mutation["id"] = id;
  mutation["utilisateur"] = changement.auteur;
  Json reponse = Json::object();
  reponse["ok"] = true;
  return accepter(etat, appel, std::move(mutation), std::move(reponse));
}

}  // namespace

ReponseApi route_snapshot(WifiState& etat, const Appel& appel) {
  auto compte = verifier_session(etat, appel.requete.jeton, appel.maintenant_ms);
  if (!compte) return erreur_api(401, compte.error());
  // {"ok":true,"revision":n,"structure":...,"compte":...,"tables":...,"tombstones":...},
  // the bytes a serialisation of the whole document gives; only the account is
  // the reader's own, the rest is serialised once per revision.
  CacheSnapshot& cache = etat.cache_snapshot;
  if (!cache.donnees || cache.revision != etat.revision) {
    cache.revision = etat.revision;
    cache.structure =
        std::make_shared<const std::string>(",\"structure\":" + serialiser_json(etat.structure) + ",\"compte\":");
    cache.donnees = std::make_shared<const std::string>(",\"tables\":" + serialiser_json(etat.tables) +
                                                        ",\"tombstones\":" + serialiser_json(etat.tombstones) + "}");
  }
  ReponseApi reponse{200, Json()};
  reponse.morceaux = {
      std::make_shared<const std::string>("{\"ok\":true,\"revision\":" + std::to_string(etat.revision)),
      cache.structure,
      std::make_shared<const std::string>(serialiser_json(vue_publique(std::move(*compte)))),
      cache.donnees,
  };
  return reponse;
}

ReponseApi route_mutate(WifiState& etat, const Appel& appel) {
  auto compte = verifier_session(etat, appel.requete.jeton, appel.maintenant_ms);
  if (!compte) return erreur_api(401, compte.error());
  const Json* role_stocke = champ(*compte, "role");
  std::string role = role_stocke != nullptr && role_stocke->is_string() ? role_stocke->get<std::string>() : "lecteur";
  std::string type = texte_champ(appel.corps, "type");
  if (role == "lecteur") return erreur_api(403, "Rôle Lecteur : accès strictement en lecture seule.");
  if (type == "delete" && role == "operateur") {
    return erreur_api(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  std::string table = texte_champ(appel.corps, "table");
  std::string op_uuid = texte_champ(appel.corps, "op_uuid");
  if (table.empty() || op_uuid.empty()) return erreur_api(400, "Paramètres de mutation incomplets (table/op_uuid).");
  if (!table_de_module(table)) return erreur_api(400, "Table inconnue : " + table + ".");
  if (operation_appliquee(etat, op_uuid)) {
    Json reponse = Json::object();
    reponse["ok"] = true;
    reponse["idempotent"] = true;
    reponse["revision"] = etat.revision;
    return {200, std::move(reponse)};
  }
  const Json* identifiant = champ(*compte, "identifiant");
  std::string auteur = identifiant != nullptr && identifiant->is_string() ? identifiant->get<std::string>() : "collab";
  Changement changement{table, op_uuid, auteur};
  if (type == "upsert") return inserer_ou_remplacer(etat, appel, changement);
  if (type == "delete") return supprimer(etat, appel, changement);
  return erreur_api(400, "Type de mutation inconnu.");
}

}  // namespace zephal::lan
