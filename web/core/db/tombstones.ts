// Deletion markers stored in `meta` "tombstones_sync": read, merged with
// received ones, and applied to the local records.
import { ACTIONS_JOURNAL, CIBLES_JOURNAL } from '../journal/journal-actions';
import { ajouterJournal } from '../journal/journal';
import { estTableModule } from '../catalogue';
import type { BaseLocale } from './base-locale';
import { CLES_META, fusionnerListesTombstones, type Tombstone } from './fiche';

/** The stored tombstone list, or an empty list when the stored value is missing or not a list. */
export async function lireTombstones(base: BaseLocale): Promise<Tombstone[]> {
  const ligne = await base.meta.get(CLES_META.TOMBSTONES);
  return Array.isArray(ligne?.valeur) ? (ligne.valeur as Tombstone[]) : [];
}

export async function ecrireTombstones(base: BaseLocale, liste: readonly Tombstone[]): Promise<void> {
  await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur: [...liste] });
}

/** Merges incoming tombstones into the stored list (one per table and id, the last 2000 kept) and returns it. */
export function fusionnerTombstones(base: BaseLocale, entrants: readonly unknown[]): Promise<Tombstone[]> {
  return base.transaction('rw', base.meta, async () => {
    const fusion = fusionnerListesTombstones(await lireTombstones(base), Array.isArray(entrants) ? entrants : []);
    await ecrireTombstones(base, fusion);
    return fusion;
  });
}

/** Removes the tombstone of a record written again; writes only when one was removed. */
export async function retirerTombstone(base: BaseLocale, table: string, id: string): Promise<void> {
  const ligne = await base.meta.get(CLES_META.TOMBSTONES);
  if (!Array.isArray(ligne?.valeur)) return;
  const liste = ligne.valeur as Tombstone[];
  const restants = liste.filter((t) => !(t && t.table === table && t.id === id));
  if (restants.length !== liste.length) await ecrireTombstones(base, restants);
}

function idRecu(t: unknown): string | undefined {
  if (typeof t !== 'object' || t === null) return undefined;
  const { table, id } = t as { table?: unknown; id?: unknown };
  if (!estTableModule(table) || (typeof id !== 'string' && typeof id !== 'number')) return undefined;
  const texte = String(id);
  return texte === '' ? undefined : texte;
}

/**
 * Deletes the local records named by received tombstones (the deletion wins
 * whatever the local version), then merges the whole received list, unknown
 * tables included. Returns the number of records deleted.
 */
export async function appliquerTombstones(
  base: BaseLocale,
  recus: readonly unknown[],
  utilisateur: string,
): Promise<number> {
  if (!Array.isArray(recus) || recus.length === 0) return 0;
  return base.transaction('rw', [...base.tablesModules(), base.meta, base.journal], async () => {
    let supprimes = 0;
    for (const t of recus) {
      const id = idRecu(t);
      if (id === undefined) continue;
      const table = base.tableModule((t as Tombstone).table);
      if ((await table.get(id)) !== undefined) {
        await table.delete(id);
        supprimes++;
      }
    }
    await fusionnerTombstones(base, recus);
    if (supprimes > 0) {
      await ajouterJournal(
        base,
        utilisateur,
        ACTIONS_JOURNAL.SYNC_TOMBSTONES,
        CIBLES_JOURNAL.SYNC_LOCALE,
        `nb=${supprimes}`,
      );
    }
    return supprimes;
  });
}
