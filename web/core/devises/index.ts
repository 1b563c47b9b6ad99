// Currencies of amounts: what a screen needs to know of the organisation's money.
import { paysParCode } from '../parametres/pays';
import type { Structure } from '../parametres/structure';
import { lireTableTaux, type TauxEnregistre } from './taux';

export * from './decimal-exact';
export * from './devises';
export * from './montant-devise';
export * from './taux';

export interface ContexteMonnaie {
  /** Label written after amounts in the organisation's currency ("FCFA"). */
  libelle: string;
  /** Its ISO 4217 code ("XAF"). */
  iso: string;
  /** The organisation's rate table. */
  table: readonly TauxEnregistre[];
}

/** The organisation's currency (label and code, from its country) and its rate table. */
export function contexteMonnaie(
  structure: Pick<Structure, 'devise' | 'paysCode'> & { tauxChange?: unknown },
): ContexteMonnaie {
  return {
    libelle: structure.devise || 'FCFA',
    iso: paysParCode(structure.paysCode).devise,
    table: lireTableTaux(structure.tauxChange),
  };
}
export * from './affichage';
export * from './change';
