// Which fields hold amounts in lists, record views and documents.
import type { DefinitionChamp } from '../types';

const CLE_CALCUL_MONTANT = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'];

/**
 * An amount-like field: type "montant", or a computed field whose key names an
 * amount (plain, case-sensitive test). Shown and printed with `formaterMontant`,
 * sorted by value.
 */
export function estChampMontant(champ: Pick<DefinitionChamp, 'cle' | 'type'> | undefined): boolean {
  if (!champ) return false;
  if (champ.type === 'montant') return true;
  return champ.type === 'calcule' && CLE_CALCUL_MONTANT.some((morceau) => champ.cle.includes(morceau));
}
