// Totals of a list's amount columns, by the same rules as the module's indicators: a budget's
// amounts are signed by the movement type, and a unit price is never added up (the sum of the
// prices of ten different items means nothing; the record's total column carries what was spent).
import { champParCle } from './index';
import { soldeMouvements, sommeHorsAnnulees } from './indicateurs';
import type { DefinitionModule, ValeursFiche } from './types';

/** The field that makes a module's amounts movements in and out (module 5). */
const CLE_SENS_MOUVEMENT = 'type_mouvement';

/** A price per item, multiplied by a quantity in a computed total. */
export function estPrixUnitaire(cle: string): boolean {
  return cle.includes('unitaire');
}

/**
 * Total of one column over the records: inflows minus outflows in a module of movements, else the
 * sum leaving out cancelled records ("Annulée", as the indicators do); null for a column that is not
 * to be added up (unit prices, or a key outside the module).
 */
export function totalColonne(module: DefinitionModule, cle: string, fiches: readonly ValeursFiche[]): number | null {
  if (!champParCle(module, cle) || estPrixUnitaire(cle)) return null;
  return (estModuleMouvements(module) ? soldeMouvements(cle) : sommeHorsAnnulees(cle))(fiches);
}

/** A module whose records are movements in and out: its total is a balance. */
export function estModuleMouvements(module: DefinitionModule): boolean {
  return champParCle(module, CLE_SENS_MOUVEMENT) !== undefined;
}

/** First cell of a list's totals row: "TOTAL (n)", or "SOLDE NET (n)" for movements. */
export function libelleLigneTotaux(module: DefinitionModule, nombre: number): string {
  return `${estModuleMouvements(module) ? 'SOLDE NET' : 'TOTAL'} (${nombre})`;
}
