// What the shell reads from the database at start-up and for the home counts.
import { obtenirBaseLocale, type BaseLocale } from '../core/db';
import { CLES_PARAMETRES } from '../core/db';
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
}

/**
 * What the PIN screen needs, read in one read-only transaction. The home counts read every record
 * (training records are told apart by their values): with years of data that is seconds, so they
 * are counted after the PIN screen is drawn, while the user types.
 */
export function lireDonneesDemarrage(base: BaseLocale = obtenirBaseLocale()): Promise<DonneesDemarrage> {
  return base.transaction('r', [base.comptes, base.parametres], async () => {
    const [comptes, structureStockee] = await Promise.all([lireComptes(base), lireStructureStockee(base)]);
    return { comptes, structureStockee };
  });
}
