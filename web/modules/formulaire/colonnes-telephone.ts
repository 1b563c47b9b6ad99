// Phone columns of the record form: half-row fields pair up two by two.
import type { DefinitionChamp } from '../../core/catalogue/types';
import { presentationChamp } from './presentation';

export type ColonneTelephone = 'half' | 'full';

/**
 * A half-compatible field waits for a partner: the next field, when it is
 * half-compatible too, shares the row; otherwise both take the full width.
 */
export function colonnesTelephone(
  champs: readonly DefinitionChamp[],
  devise: string,
): Record<string, ColonneTelephone> {
  const colonnes: Record<string, ColonneTelephone> = {};
  let enAttente: string | null = null;
  for (const champ of champs) {
    const demi = presentationChamp(champ, devise).compatibleDemiColonne;
    if (enAttente !== null) {
      const pair: ColonneTelephone = demi ? 'half' : 'full';
      colonnes[enAttente] = pair;
      colonnes[champ.cle] = pair;
      enAttente = null;
    } else if (demi) {
      enAttente = champ.cle;
    } else {
      colonnes[champ.cle] = 'full';
    }
  }
  if (enAttente !== null) colonnes[enAttente] = 'full';
  return colonnes;
}
