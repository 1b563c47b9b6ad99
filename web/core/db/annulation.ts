// Undoing a deletion made on the main device a moment ago: the records come back
// with a version above the deleted one (so that every device takes them over its
// tombstone) and their tombstones are removed, in one transaction with the journal.
import { nouvelUuid } from '../crypto/aleatoire';
import { ACTIONS_JOURNAL } from '../journal/journal-actions';
import { ajouterJournal } from '../journal/journal';
import type { BaseLocale } from './base-locale';
import type { Fiche } from './fiche';
import { maintenantIso } from './horloge';
import { retirerTombstone } from './tombstones';

/** How long the "Annuler" of a deletion stays offered. */
export const DELAI_ANNULATION_SUPPRESSION_MS = 10_000;

export async function annulerSuppression(
  base: BaseLocale,
  table: string,
  fiches: readonly Fiche[],
  utilisateur: string,
): Promise<number> {
  if (fiches.length === 0) return 0;
  const store = base.tableModule(table);
  const maintenant = maintenantIso();
  await base.transaction('rw', [store, base.journal, base.meta], async () => {
    for (const fiche of fiches) {
      const version = Number(fiche.version_enregistrement);
      await store.put({
        ...fiche,
        version_enregistrement: (Number.isInteger(version) && version > 0 ? version : 0) + 1,
        op_uuid: nouvelUuid(),
        modifie_le: maintenant,
      });
      await retirerTombstone(base, table, fiche.id);
    }
    await ajouterJournal(
      base,
      utilisateur,
      ACTIONS_JOURNAL.MODIFICATION,
      table,
      `annulation_suppression=${fiches.length}`,
    );
  });
  return fiches.length;
}
