// Indicator formulas of the catalogue and their evaluation over a list of records.
import { texteSur } from './texte-sur';
import type { DefinitionIndicateur, DefinitionModule, FormuleIndicateur, ValeursFiche } from './types';
import { nombreOuZero } from './valeurs';
import { DEVISE_PAR_DEFAUT, formaterMontant } from '../montants';

/**
 * Amount totals leave out the records whose status is exactly this text. No
 * status option of the catalogue carries it (module 3 has "Annulé", which is
 * counted); it comes from imported records.
 */
export const STATUT_EXCLU_DES_TOTAUX = 'Annulée';

function compteDansTotaux(fiche: ValeursFiche): boolean {
  return fiche.statut !== STATUT_EXCLU_DES_TOTAUX;
}

/** Sum of n(cle) over the records whose status is not "Annulée". */
export function sommeHorsAnnulees(cle: string): FormuleIndicateur {
  return (fiches) => fiches.reduce((somme, f) => (compteDansTotaux(f) ? somme + nombreOuZero(f[cle]) : somme), 0);
}

/** Number of records whose status equals the option. */
export function nombreAvecStatut(option: string): FormuleIndicateur {
  return (fiches) => fiches.filter((f) => f.statut === option).length;
}

/** Number of all records. */
export const nombreTotal: FormuleIndicateur = (fiches) => fiches.length;

/** A budget movement is an inflow when its type, lower-cased, contains "entr". */
export function estEntree(fiche: ValeursFiche): boolean {
  return texteSur(fiche.type_mouvement).toLowerCase().includes('entr');
}

/** Sum of n(cle) over inflows (sens "entree") or outflows ("sortie"), status not "Annulée". */
export function sommeMouvements(cle: string, sens: 'entree' | 'sortie'): FormuleIndicateur {
  return (fiches) =>
    fiches.reduce(
      (somme, f) =>
        compteDansTotaux(f) && estEntree(f) === (sens === 'entree') ? somme + nombreOuZero(f[cle]) : somme,
      0,
    );
}

/** Inflows minus outflows, status not "Annulée"; may be negative. */
export function soldeMouvements(cle: string): FormuleIndicateur {
  return (fiches) =>
    fiches.reduce((solde, f) => {
      if (!compteDansTotaux(f)) return solde;
      const montant = nombreOuZero(f[cle]);
      return estEntree(f) ? solde + montant : solde - montant;
    }, 0);
}

export interface ValeurIndicateur {
  readonly libelle: string;
  readonly estMontant: boolean;
  readonly valeur: number;
}

/** Values of a module's indicators over the records chosen by the module screen. */
export function evaluerIndicateurs(module: DefinitionModule, fiches: readonly ValeursFiche[]): ValeurIndicateur[] {
  return module.indicateurs.map((indicateur: DefinitionIndicateur) => ({
    libelle: indicateur.libelle,
    estMontant: indicateur.estMontant === true,
    valeur: indicateur.formule(fiches),
  }));
}

/** Text of an indicator's card: an amount in the organisation's currency, or a plain number. */
export function texteIndicateur(indicateur: ValeurIndicateur, devise: string = DEVISE_PAR_DEFAUT): string {
  return indicateur.estMontant ? formaterMontant(indicateur.valeur, devise) : String(indicateur.valeur);
}
