// How an amount given in another currency is written beside its conversion, in lists, record views,
// documents and summaries.
import { formaterMontant } from '../montants';
import { formaterMontantDevise } from './devises';
import { convertirMontant, lireMontantDevise, montantSansTaux } from './montant-devise';

/** "150,00 € = 98 394 FCFA". */
export function texteConversion(
  origine: string,
  devise: string,
  converti: number,
  libelleOrganisation: string,
): string {
  return `${formaterMontantDevise(origine, devise)} = ${formaterMontant(converti, libelleOrganisation)}`;
}

export const TEXTE_TAUX_MANQUANT = 'taux manquant';

/**
 * The text of an amount field of a record: its conversion beside the given amount when it was given
 * in another currency ("150,00 € = 98 394 FCFA", or "150,00 € (taux manquant)"), else the amount in
 * the organisation's currency as always.
 */
export function texteMontantFiche(
  fiche: Readonly<Record<string, unknown>>,
  cle: string,
  libelleOrganisation: string,
): string {
  const enDevise = lireMontantDevise(fiche, cle);
  if (!enDevise) return formaterMontant(fiche[cle], libelleOrganisation);
  const converti = enDevise.taux === null ? null : convertirMontant(enDevise.origine, enDevise.taux);
  if (converti === null) return `${formaterMontantDevise(enDevise.origine, enDevise.devise)} (${TEXTE_TAUX_MANQUANT})`;
  return texteConversion(enDevise.origine, enDevise.devise, converti, libelleOrganisation);
}

/** "1 EUR = 655,957 FCFA au 14/12/2026" for the record view and documents; "" for a field in the organisation's currency. */
export function texteTauxFiche(
  fiche: Readonly<Record<string, unknown>>,
  cle: string,
  libelleOrganisation: string,
): string {
  const enDevise = lireMontantDevise(fiche, cle);
  if (!enDevise) return '';
  if (enDevise.taux === null) return `1 ${enDevise.devise} = ? ${libelleOrganisation} (${TEXTE_TAUX_MANQUANT})`;
  const date = enDevise.dateTaux ? ` au ${enDevise.dateTaux}` : '';
  return `1 ${enDevise.devise} = ${enDevise.taux.replace('.', ',')} ${libelleOrganisation}${date}`;
}

// Loaded records are never changed in place: the answer is kept for as long as the record lives, so
// that a keystroke in a 5,000-record list does not read every amount again.
const sansTauxParFiche = new WeakMap<object, boolean>();

/** True when one amount of the record is given in another currency without a usable rate. */
export function ficheSansTaux(fiche: Readonly<Record<string, unknown>>): boolean {
  let reponse = sansTauxParFiche.get(fiche);
  if (reponse === undefined) {
    reponse = chercherMontantSansTaux(fiche);
    sansTauxParFiche.set(fiche, reponse);
  }
  return reponse;
}

function chercherMontantSansTaux(fiche: Readonly<Record<string, unknown>>): boolean {
  for (const cle of Object.keys(fiche)) {
    // The currency received by an exchange is not converted: only an amount's own currency counts.
    if (!cle.endsWith('_devise') || cle.endsWith('_recu_devise')) continue;
    if (montantSansTaux(fiche, cle.slice(0, -'_devise'.length))) return true;
  }
  return false;
}

export const TEXTE_TOTAL_INCONNU = `— (${TEXTE_TAUX_MANQUANT})`;

/**
 * An amount of a record as lists, record views, documents and summaries write it: the given amount
 * beside its conversion for a foreign amount, "— (taux manquant)" for a total that a missing rate
 * leaves unknown, else `formaterMontant` of the value (a missing value as 0), as always.
 */
export function texteChampMontant(
  champ: { readonly cle: string; readonly type: string },
  fiche: Readonly<Record<string, unknown>>,
  libelleOrganisation: string,
): string {
  const valeur = fiche[champ.cle];
  const vide = valeur === undefined || valeur === null || (typeof valeur === 'string' && valeur.trim() === '');
  if (champ.type === 'montant' && lireMontantDevise(fiche, champ.cle))
    return texteMontantFiche(fiche, champ.cle, libelleOrganisation);
  if (champ.type === 'calcule' && vide && ficheSansTaux(fiche)) return TEXTE_TOTAL_INCONNU;
  return formaterMontant(vide ? 0 : valeur, libelleOrganisation);
}

/** Records left out of converted totals: one of their amounts has no rate (cancelled records are out anyway). */
export function compterLignesSansTaux(fiches: readonly Readonly<Record<string, unknown>>[]): number {
  return fiches.reduce((n, f) => (f.statut !== 'Annulée' && ficheSansTaux(f) ? n + 1 : n), 0);
}

/** "2 lignes sans taux exclues du total", "1 ligne sans taux exclue du total". */
export function noteLignesSansTaux(n: number): string {
  return n > 1 ? `${n} lignes sans taux exclues du total` : `${n} ligne sans taux exclue du total`;
}
