// Page side of the five-year data set: reads the stores the benchmark serves (bench/cinq-ans-semis.ts)
// and writes them with the application's database class.
import type { BaseLocale } from '../core/db';

/** Writes the named stores of the data set into `base`; returns the number of rows written. */
export async function ecrireCinqAns(base: BaseLocale, stores: readonly string[]): Promise<number> {
  let lignes = 0;
  for (const store of stores) {
    const reponse = await fetch(`/__cinq-ans/${store}`);
    if (!reponse.ok) throw new Error(`Jeu de cinq ans indisponible : ${store}`);
    const rangs = (await reponse.json()) as never[];
    await base.table(store).bulkPut(rangs);
    lignes += rangs.length;
  }
  return lignes;
}
