// Record counts per module, for the home screen and the training mode.
import { CATALOGUE_MODULES } from '../catalogue';
import { obtenirBaseLocale, type BaseLocale } from './base-locale';

/**
 * Records read per transaction. A save waits for the reads already under way on its table: reading
 * twenty thousand records in one transaction would hold it for seconds.
 */
const FICHES_PAR_LECTURE = 2_000;

async function compterTable(base: BaseLocale, table: string): Promise<number> {
  const t = base.tableModule(table);
  let nombre = 0;
  let apres: string | undefined;
  for (;;) {
    const lot = await (apres === undefined ? t.orderBy(':id') : t.where(':id').above(apres))
      .limit(FICHES_PAR_LECTURE)
      .toArray();
    for (const f of lot) if (f.est_formation !== true) nombre++;
    if (lot.length < FICHES_PAR_LECTURE) return nombre;
    apres = lot[lot.length - 1].id;
  }
}

/**
 * For each module, the records that are not training records (examples included), read page by page
 * (a write made meanwhile shows at the next count, which every write asks for).
 */
export async function compterFiches(base: BaseLocale = obtenirBaseLocale()): Promise<Record<string, number>> {
  const nombres = await Promise.all(CATALOGUE_MODULES.map((m) => compterTable(base, m.table)));
  return Object.fromEntries(CATALOGUE_MODULES.map((m, i) => [m.id, nombres[i]]));
}
