// How one value of a record shows in the list and the record view.
import { texteSur } from '../../core/catalogue/typage';
import { formaterMontant } from '../../core/montants';
import { estChampMontant } from '../../documents/valeurs-document';
import type { DefinitionChamp } from '../../core/catalogue/types';
import { classeBadgeStatut } from '../liste';

export function texteBrut(valeur: unknown): string {
  return texteSur(valeur);
}

/** A status badge, an amount with the currency, or the value as text. */
export function ValeurCellule({ champ, valeur, devise }: { champ: DefinitionChamp | undefined; valeur: unknown; devise: string }) {
  if (champ?.type === 'statut') {
    return texteBrut(valeur) === '' ? null : <span className={classeBadgeStatut(valeur)}>{texteBrut(valeur)}</span>;
  }
  if (estChampMontant(champ)) return <>{formaterMontant(valeur, devise)}</>;
  return <>{texteBrut(valeur)}</>;
}
