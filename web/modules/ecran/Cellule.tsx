// How one value of a record shows in the list and the record view.
import { texteSur } from '../../core/catalogue/typage';
import { texteChampMontant } from '../../core/devises/affichage';
import { formaterMontant } from '../../core/montants';
import { estChampMontant } from '../../documents/valeurs-document';
import type { DefinitionChamp } from '../../core/catalogue/types';
import { classeBadgeStatut, SEPARATEUR_REFERENCE } from '../liste';

export function texteBrut(valeur: unknown): string {
  return texteSur(valeur);
}

interface ProprietesValeur {
  champ: DefinitionChamp | undefined;
  valeur: unknown;
  devise: string;
  /** For a reference: the descriptions of the records it may name, by code. */
  indexReference?: ReadonlyMap<string, string>;
  /** The whole record: an amount given in another currency shows beside its conversion. */
  fiche?: Readonly<Record<string, unknown>>;
}

/** A status badge, an amount with the currency, a reference with what it points at, or the value as text. */
export function ValeurCellule({ champ, valeur, devise, indexReference, fiche }: ProprietesValeur) {
  if (champ?.type === 'reference') {
    const code = texteBrut(valeur).trim();
    const description = code === '' ? undefined : indexReference?.get(code);
    if (!description) return <>{texteBrut(valeur)}</>;
    return (
      <span className="zephal-reference" title={`${code}${SEPARATEUR_REFERENCE}${description}`}>
        <span className="zephal-reference-code">{code}</span>
        <span className="zephal-reference-description">
          {SEPARATEUR_REFERENCE}
          {description}
        </span>
      </span>
    );
  }
  if (champ?.type === 'statut') {
    return texteBrut(valeur) === '' ? null : <span className={classeBadgeStatut(valeur)}>{texteBrut(valeur)}</span>;
  }
  if (estChampMontant(champ) && champ && fiche) return <>{texteChampMontant(champ, fiche, devise)}</>;
  if (estChampMontant(champ)) return <>{formaterMontant(valeur, devise)}</>;
  return <>{texteBrut(valeur)}</>;
}
