// An exchange of currencies in the budget ("Change devises …" lines): the amount field holds what was
// given, in its own currency, and two texts beside it what was received; the effective rate follows.
import { formaterMontant } from '../montants';
import { diviserDecimaux, ecrireDecimal, lireDecimal, type Decimal } from './decimal-exact';
import { ecrireNombreFrancais, formaterMontantDevise, normaliserCodeDevise } from './devises';
import { texteTauxFiche } from './affichage';
import { lireMontantDevise } from './montant-devise';

export const cleRecu = (cle: string) => `${cle}_recu`;
export const cleDeviseRecue = (cle: string) => `${cle}_recu_devise`;

/** Digits kept in an effective rate: enough for 1 XAF = 0.0015 EUR. */
const DECIMALES_TAUX_EFFECTIF = 6;

/** A budget line that exchanges currencies: its category starts with "Change". */
export function estLigneDeChange(fiche: Readonly<Record<string, unknown>>): boolean {
  return (
    typeof fiche.categorie_depense === 'string' && fiche.categorie_depense.trim().toLowerCase().startsWith('change')
  );
}

export interface Change {
  donne: string;
  recu: string;
  /** "1 USD = 615 FCFA", or "" when either side is missing. */
  tauxEffectif: string;
}

/**
 * Both sides of an exchange recorded on the amount `cle`, or null when nothing was received. The
 * effective rate is what was given for one unit received, in the given currency.
 */
export function lireChange(
  fiche: Readonly<Record<string, unknown>>,
  cle: string,
  libelleOrganisation: string,
): Change | null {
  const deviseRecue = normaliserCodeDevise(fiche[cleDeviseRecue(cle)]);
  const recu = lireDecimal(fiche[cleRecu(cle)]);
  if (!deviseRecue || !recu) return null;
  const enDevise = lireMontantDevise(fiche, cle);
  const donne: Decimal | null = enDevise ? lireDecimal(enDevise.origine) : lireDecimal(fiche[cle]);
  const texteDonne = enDevise
    ? formaterMontantDevise(enDevise.origine, enDevise.devise)
    : formaterMontant(fiche[cle], libelleOrganisation);
  const texteRecu = formaterMontantDevise(ecrireDecimal(recu), deviseRecue);
  const taux = donne && donne.mantisse > 0n ? diviserDecimaux(donne, recu, DECIMALES_TAUX_EFFECTIF) : null;
  const libelleDonne = enDevise ? enDevise.devise : libelleOrganisation;
  return {
    donne: texteDonne,
    recu: texteRecu,
    tauxEffectif: taux ? `1 ${deviseRecue} = ${ecrireNombreFrancais(taux, 0)} ${libelleDonne}` : '',
  };
}

/** "Change : 615 000 FCFA donnés, 1 000,00 $ US reçus — taux effectif 1 USD = 615 FCFA". */
export function texteChange(change: Change): string {
  const taux = change.tauxEffectif ? ` — taux effectif ${change.tauxEffectif}` : '';
  return `Change : ${change.donne} donnés, ${change.recu} reçus${taux}`;
}

/** The lines written under an amount in record views and sheets: its rate, then the exchange it records. */
export function lignesSousMontant(
  fiche: Readonly<Record<string, unknown>>,
  cle: string,
  libelleOrganisation: string,
): string[] {
  const lignes: string[] = [];
  const taux = texteTauxFiche(fiche, cle, libelleOrganisation);
  if (taux) lignes.push(taux);
  const change = estLigneDeChange(fiche) ? lireChange(fiche, cle, libelleOrganisation) : null;
  if (change) lignes.push(texteChange(change));
  return lignes;
}
