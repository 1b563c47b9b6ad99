// What the shell reads from the database at start-up and for the home counts.
import { obtenirBaseLocale, type BaseLocale } from '../core/db';
import { CLES_PARAMETRES } from '../core/db';
import { compterFiches } from '../core/db/comptages';
import type { Compte } from '../core/compte';

export async function ouvrirBase(base: BaseLocale = obtenirBaseLocale()): Promise<void> {
  if (!base.isOpen()) await base.open();
}

export async function lireComptes(base: BaseLocale = obtenirBaseLocale()): Promise<Compte[]> {
  return (await base.comptes.toArray()) as unknown as Compte[];
}

/** The stored structure record, or undefined. */
export async function lireStructureStockee(base: BaseLocale = obtenirBaseLocale()): Promise<unknown> {
  return (await base.parametres.get(CLES_PARAMETRES.STRUCTURE))?.valeur;
}

export interface DonneesDemarrage {
  comptes: Compte[];
  structureStockee: unknown;
  comptages: Record<string, number>;
}

/** Everything the start-up needs, read in one read-only transaction. */
export function lireDonneesDemarrage(base: BaseLocale = obtenirBaseLocale()): Promise<DonneesDemarrage> {
  return base.transaction('r', [base.comptes, base.parametres, ...base.tablesModules()], async () => {
    const [comptes, structureStockee, comptages] = await Promise.all([
      lireComptes(base),
      lireStructureStockee(base),
      compterFiches(base),
    ]);
    return { comptes, structureStockee, comptages };
  });
}
