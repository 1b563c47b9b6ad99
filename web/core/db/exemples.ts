// Example records: three per module, with fixed ids, written and erased as a
// whole (one transaction each, so that a failure leaves nothing half done).
import { ACTIONS_JOURNAL, CIBLES_JOURNAL } from '../journal/journal-actions';
import { ajouterJournal } from '../journal/journal';
import { CATALOGUE_MODULES } from '../catalogue';
import { calculerChamps } from '../catalogue/champs';
import type { BaseLocale } from './base-locale';
import type { Fiche } from './fiche';
import { maintenantIso } from './horloge';

/** Id of the n-th example record (from 1) of a module. */
export function idExemple(idModule: string, n: number): string {
  return `ex-${idModule}-${n}`;
}

/**
 * Writes every example record that does not exist yet, with its computed
 * fields. Returns the number written (15 on an empty database). Tombstones are
 * left as they are.
 */
export function genererExemples(base: BaseLocale, utilisateur: string): Promise<number> {
  const maintenant = maintenantIso();
  return base.transaction('rw', [...base.tablesModules(), base.journal], async () => {
    let ecrits = 0;
    for (const module of CATALOGUE_MODULES) {
      const table = base.tableModule(module.table);
      for (const [rang, exemple] of module.exemples.entries()) {
        const id = idExemple(module.id, rang + 1);
        if ((await table.get(id)) !== undefined) continue;
        const fiche: Fiche = {
          ...calculerChamps(module, { ...exemple }),
          id,
          op_uuid: `op-${id}`,
          version_enregistrement: 1,
          cree_le: maintenant,
          modifie_le: maintenant,
          est_exemple: true,
          est_formation: false,
        };
        await table.put(fiche);
        ecrits++;
      }
    }
    await ajouterJournal(
      base,
      utilisateur,
      ACTIONS_JOURNAL.GENERATION_EXEMPLES,
      CIBLES_JOURNAL.TOUS_MODULES,
      `nb=${ecrits}`,
    );
    return ecrits;
  });
}

/** Deletes every record marked as an example; writes no tombstone (examples never travel as deletions). */
export function effacerExemples(base: BaseLocale, utilisateur: string): Promise<number> {
  return base.transaction('rw', [...base.tablesModules(), base.journal], async () => {
    let effaces = 0;
    for (const table of base.tablesModules()) {
      const ids = (await table.toArray()).filter((f) => f.est_exemple === true).map((f) => f.id);
      await table.bulkDelete(ids);
      effaces += ids.length;
    }
    await ajouterJournal(
      base,
      utilisateur,
      ACTIONS_JOURNAL.EFFACEMENT_EXEMPLES,
      CIBLES_JOURNAL.TOUS_MODULES,
      `nb=${effaces}`,
    );
    return effaces;
  });
}
