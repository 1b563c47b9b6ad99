// The base of a record for the next sync package: its content when this device
// last had the same record as another one (before the first local change since
// an exchange). A package carries the bases of the records it holds, so that the
// importing device merges field by field instead of asking for whole records.
// Kept in `meta`, one row per record changed since an exchange.
import type { BaseLocale } from './base-locale';
import type { Fiche } from './fiche';

const PREFIXE = 'base_sync:';

export const cleBaseSync = (table: string, id: string) => `${PREFIXE}${table}:${id}`;

/** Inside a transaction over `meta`: keeps the first content before local changes. */
export async function noterBaseSiAbsente(base: BaseLocale, table: string, fiche: Fiche): Promise<void> {
  const cle = cleBaseSync(table, String(fiche.id));
  if ((await base.meta.get(cle)) === undefined) await base.meta.put({ cle, valeur: fiche });
}

/** Inside a transaction over `meta`: the records now hold what the other device holds (or are gone). */
export async function oublierBases(base: BaseLocale, table: string, ids: readonly string[]): Promise<void> {
  if (ids.length > 0) await base.meta.bulkDelete(ids.map((id) => cleBaseSync(table, id)));
}

/** Inside a transaction over `meta`: the content both devices now share for that record. */
export async function fixerBase(base: BaseLocale, table: string, fiche: Record<string, unknown>): Promise<void> {
  await base.meta.put({ cle: cleBaseSync(table, String(fiche.id)), valeur: fiche });
}

/** The bases of one table, by record id. */
export async function lireBasesTable(base: BaseLocale, table: string): Promise<Record<string, Fiche>> {
  const prefixe = cleBaseSync(table, '');
  const lignes = await base.meta.where('cle').startsWith(prefixe).toArray();
  return Object.fromEntries(lignes.map((l) => [l.cle.slice(prefixe.length), l.valeur as Fiche]));
}
