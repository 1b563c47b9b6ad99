// Writing and deleting records: versioning, idempotence by `op_uuid`,
// tombstones and the audit entry, in one read-write transaction over the module
// table, `journal` and `meta`, so that they change together or not at all.
import { texteSur, typerFicheDeTable } from '../catalogue/typage';
import { nouvelUuid } from '../crypto/aleatoire';
import { ACTIONS_JOURNAL } from '../journal/journal-actions';
import { ajouterJournal } from '../journal/journal';
import type { BaseLocale } from './base-locale';
import { fusionnerListesTombstones, type Fiche, type Tombstone } from './fiche';
import { maintenantIso } from './horloge';
import { ecrireTombstones, lireTombstones, retirerTombstone } from './tombstones';
import { noterBaseSiAbsente, oublierBases } from './bases-sync';
import { fusionnerTroisVoies, groupesDeTable } from './fusion-champs';

function texteNonVide(valeur: unknown): string | undefined {
  if (valeur === undefined || valeur === null) return undefined;
  const texte = texteSur(valeur);
  return texte === '' ? undefined : texte;
}

function versionStockee(fiche: Fiche | undefined): number {
  const version = Number(fiche?.version_enregistrement);
  return Number.isInteger(version) && version > 0 ? version : 0;
}

/**
 * Creates or modifies a record and returns the stored record.
 *
 * `donnees` holds the business fields, and `id` / `op_uuid` when the write
 * must land on a known record or must not be applied twice (a LAN change
 * replayed). A write whose `op_uuid` is already stored returns the stored
 * record unchanged. In training mode (`formation`) no tombstone is removed and
 * no journal entry is made. Rejects, having changed nothing, when the
 * transaction fails.
 *
 * `ouverte` is the record as the form opened it: when another window saved it
 * since, its changes are kept on the fields this write left as they were (on a
 * field both changed, this write wins, as it is the later one).
 */
export async function enregistrerFiche(
  base: BaseLocale,
  table: string,
  donnees: Record<string, unknown>,
  utilisateur: string,
  formation = false,
  ouverte?: Fiche,
): Promise<Fiche> {
  const store = base.tableModule(table);
  const maintenant = maintenantIso();
  const id = texteNonVide(donnees.id) ?? nouvelUuid();
  const opUuid = texteNonVide(donnees.op_uuid) ?? nouvelUuid();

  return base.transaction('rw', [store, base.journal, base.meta], async () => {
    const stockee = await store.get(id);
    if (stockee && stockee.op_uuid === opUuid) return stockee;

    const version = versionStockee(stockee) + 1;
    // Whatever wrote the values (a form, a LAN client, a file), each catalogue field is stored in its type.
    let valeurs: Record<string, unknown> = typerFicheDeTable(table, donnees);
    if (stockee && ouverte && versionStockee(stockee) > versionStockee(ouverte)) {
      const fusion = fusionnerTroisVoies(
        typerFicheDeTable(table, ouverte),
        valeurs as Fiche,
        stockee,
        groupesDeTable(table),
      );
      valeurs = { ...valeurs, ...fusion.valeurs };
    }
    const fiche: Fiche = {
      ...stockee,
      ...valeurs,
      id,
      op_uuid: opUuid,
      version_enregistrement: version,
      cree_le: texteNonVide(stockee?.cree_le) ?? maintenant,
      modifie_le: maintenant,
      est_exemple: ('est_exemple' in donnees ? donnees.est_exemple : stockee?.est_exemple) === true,
      est_formation: formation,
    };
    await store.put(fiche);

    if (!formation) {
      if (stockee) await noterBaseSiAbsente(base, table, stockee);
      await retirerTombstone(base, table, id);
      await ajouterJournal(
        base,
        utilisateur,
        stockee ? ACTIONS_JOURNAL.MODIFICATION : ACTIONS_JOURNAL.CREATION,
        `${table}:${id}`,
        `version=${version}`,
      );
    }
    return fiche;
  });
}

/**
 * Deletes records of one table for good, marks each with a tombstone and
 * journals the group. Returns the number of ids given (ids that do not exist
 * are counted too).
 */
export async function supprimerFiches(
  base: BaseLocale,
  table: string,
  ids: readonly string[],
  utilisateur: string,
): Promise<number> {
  if (ids.length === 0) return 0;
  const store = base.tableModule(table);
  const maintenant = maintenantIso();
  const cles = ids.map(String);

  await base.transaction('rw', [store, base.journal, base.meta], async () => {
    await store.bulkDelete(cles);
    await oublierBases(base, table, cles);
    const nouvelles: Tombstone[] = cles.map((id) => ({ table, id, deleted_at: maintenant, deleted_by: utilisateur }));
    await ecrireTombstones(base, fusionnerListesTombstones(await lireTombstones(base), nouvelles));
    await ajouterJournal(base, utilisateur, ACTIONS_JOURNAL.SUPPRESSION_GROUPEE, table, `nb=${ids.length}`);
  });
  return ids.length;
}
