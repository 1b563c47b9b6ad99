/*
 * Applies a partial publication to WifiState. verifier checks the shape of the whole delta before
 * anything changes. appliquer_delta then checks the base revision, applies the shared parts,
 * replaces whole tables, upserts records by id and removes the listed ids. Along the way, Touches
 * collects the replaced tables and the (table, id) pairs, so that only the queued collaborator
 * mutations touching them are replayed. The revision is raised once at the end and recorded as the
 * published one.
 */
#include "lan/publication_delta.h"

#include <algorithm>
#include <set>
#include <utility>

#include "http/json_outils.h"

namespace zephal::lan {

using namespace zephal::http;
namespace {

// The parts of a delta that name tables, each an object of arrays.
constexpr std::string_view kParties[] = {"fiches", "supprimees", "tables"};

// Any "id" that is present and not JSON null counts, including 0 or an empty string.
const Json* id_de(const Json& enregistrement) {
  const Json* id = champ(enregistrement, "id");
  return id != nullptr && !id->is_null() ? id : nullptr;
}

// Each of the three parts, when present, must be an object whose every value is an array; an empty
// object passes. Only records of "fiches" must carry an id, and the ids listed in "supprimees" may
// be any JSON value.
std::expected<void, std::string> verifier(const Json& delta) {
  if (!delta.is_object()) return std::unexpected("Publication partielle invalide : un objet JSON est attendu.");
  for (std::string_view partie : kParties) {
    const Json* valeur = champ(delta, partie);
    if (valeur == nullptr) continue;
    bool forme =
        valeur->is_object() && std::all_of(valeur->begin(), valeur->end(), [](const Json& t) { return t.is_array(); });
    if (!forme) {
      return std::unexpected("Publication partielle invalide : « " + std::string(partie) +
                             " » doit associer à chaque table une liste.");
    }
  }
  // This loop relies on the shape check above: each table of "fiches" is already known to be an
  // array.
  if (const Json* fiches = champ(delta, "fiches")) {
    for (const Json& table : *fiches) {
      for (const Json& enregistrement : table) {
        if (id_de(enregistrement) == nullptr) {
          return std::unexpected("Publication partielle invalide : fiche sans identifiant.");
        }
      }
    }
  }
  return {};
}

// The records a delta touched, by table; a replaced table counts as a whole.
struct Touches {
  std::set<std::string> tables_entieres;
  std::set<std::pair<std::string, std::string>> fiches;  // (table, id as JSON text)

  // An upsert carries its id inside "record" and a delete carries it at the top level. Ids are
  // compared as dumped JSON text, so the string "7" and the number 7 differ. Any mutation of a
  // replaced table matches, whatever its id.
  bool concerne(const Json& mutation) const {
    std::string table = texte_champ(mutation, "table");
    if (tables_entieres.contains(table)) return true;
    const Json* enregistrement = champ(mutation, "record");
    const Json* id = enregistrement != nullptr ? champ(*enregistrement, "id") : champ(mutation, "id");
    return id != nullptr && fiches.contains({table, id->dump()});
  }
};

}  // namespace

std::expected<void, std::string> appliquer_delta(WifiState& etat, const Json& delta) {
  if (auto valide = verifier(delta); !valide) return valide;
  // base_revision must be an integer that is not negative, as read by entier_positif_champ.
  auto base = entier_positif_champ(delta, "base_revision");
  if (!base) return std::unexpected("Publication partielle invalide : « base_revision » manque.");
  if (!etat.revision_publiee) {
    return std::unexpected("Publication partielle refusée : aucune publication complète n'a encore été reçue.");
  }
  // Collaborator mutations raise etat.revision but not revision_publiee. For example, published at
  // 12, two mutations bring revision to 14: a delta based on 12 still passes, while a delta based
  // on any other value is refused.
  if (*etat.revision_publiee != *base) {
    return std::unexpected("Publication partielle refusée : elle part de la révision " + std::to_string(*base) +
                           ", la dernière publication a donné la révision " + std::to_string(*etat.revision_publiee) +
                           ".");
  }

  // The shared parts are applied first and are not recorded in Touches, so they cause no replay.
  appliquer_parties_communes(etat, delta);
  Touches touches;
  if (const Json* tables = champ(delta, "tables")) {
    for (const auto& [nom, table] : tables->items()) {
      // The table is replaced as received, dropping every record it held.
      etat.tables[nom] = table;
      touches.tables_entieres.insert(nom);
    }
  }
  if (const Json* fiches = champ(delta, "fiches")) {
    for (const auto& [nom, recues] : fiches->items()) {
      Json& table = table_modifiable(etat.tables, nom);
      for (const Json& enregistrement : recues) {
        // The dereference cannot be null: verifier refused any record of "fiches" without an id.
        const Json& id = *id_de(enregistrement);
        touches.fiches.insert({nom, id.dump()});
        // Ids are matched with JSON equality, so types must agree. The first match is replaced;
        // with no match, the record is appended.
        auto existant = std::find_if(table.begin(), table.end(), [&](const Json& r) {
          const Json* autre = champ(r, "id");
          return autre != nullptr && *autre == id;
        });
        if (existant != table.end()) {
          *existant = enregistrement;
        } else {
          table.push_back(enregistrement);
        }
      }
    }
  }
  if (const Json* supprimees = champ(delta, "supprimees")) {
    for (const auto& [nom, ids] : supprimees->items()) {
      std::set<std::string> a_retirer;
      for (const Json& id : ids) {
        a_retirer.insert(id.dump());
        // Ids are recorded as touched even when the table is absent, so queued mutations on them
        // are still replayed.
        touches.fiches.insert({nom, id.dump()});
      }
      if (!etat.tables.contains(nom) || !etat.tables[nom].is_array()) continue;
      Json& table = etat.tables[nom];
      Json restants = Json::array();
      for (Json& r : table) {
        const Json* id = champ(r, "id");
        // Records without an id are always kept.
        if (id == nullptr || !a_retirer.contains(id->dump())) restants.push_back(std::move(r));
      }
      table = std::move(restants);
    }
  }
  // Collaborators keep seeing their own queued changes on the records the main
  // device just republished; every other record already shows them.
  for (const Json& mutation : etat.mutations) {
    // Mutations are replayed in queue order, so for one record the most recent queued change ends
    // up on top.
    if (touches.concerne(mutation)) rejouer_mutation(etat.tables, mutation);
  }
  ++etat.revision;
  // Continuing the example, revision 14 becomes 15 and so does revision_publiee, so the next delta
  // must be based on 15.
  etat.revision_publiee = etat.revision;
  return {};
}

}  // namespace zephal::lan
