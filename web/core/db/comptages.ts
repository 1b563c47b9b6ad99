// Record counts per module, for the home screen and the training mode.
import { CATALOGUE_MODULES } from '../catalogue';
import { obtenirBaseLocale, type BaseLocale } from './base-locale';

/**
 * For each module, the records that are not training records (examples included). One getAll per
 * table is far cheaper than walking a cursor record by record.
 */
export async function compterFiches(base: BaseLocale = obtenirBaseLocale()): Promise<Record<string, number>> {
  const tables = await Promise.all(CATALOGUE_MODULES.map((m) => base.tableModule(m.table).toArray()));
  return Object.fromEntries(
    CATALOGUE_MODULES.map((m, i) => [m.id, tables[i].filter((f) => f.est_formation !== true).length]),
  );
}
