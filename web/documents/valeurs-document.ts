// How a field's value is written in documents (PDF, printable page, WhatsApp summary).
import { texteSur } from '../core/catalogue/typage';
import { texteChampMontant } from '../core/devises/affichage';
import { formaterMontant } from '../core/montants';
import type { DefinitionChamp } from '../core/catalogue/types';

const CLES_MONTANT_CALCULE = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'];

/** An amount: a "montant" field, or a computed field whose key names an amount (case-sensitive). */
export function estChampMontant(champ: Pick<DefinitionChamp, 'cle' | 'type'> | undefined): boolean {
  if (!champ) return false;
  if (champ.type === 'montant') return true;
  return champ.type === 'calcule' && CLES_MONTANT_CALCULE.some((mot) => champ.cle.includes(mot));
}

export function estVide(valeur: unknown): boolean {
  return texteSur(valeur).trim() === '';
}

/**
 * Amounts in the amount format (a missing value prints as 0), other values as text, "" when missing.
 * Given its record, an amount in another currency is written beside its conversion.
 */
export function texteValeur(
  champ: DefinitionChamp | undefined,
  valeur: unknown,
  devise: string,
  fiche?: Readonly<Record<string, unknown>>,
): string {
  if (estChampMontant(champ) && champ && fiche) return texteChampMontant(champ, fiche, devise);
  if (estChampMontant(champ)) return formaterMontant(estVide(valeur) ? 0 : valeur, devise);
  return texteSur(valeur);
}
