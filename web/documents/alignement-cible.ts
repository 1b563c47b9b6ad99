// The module list's alignment mode: which cell or header is the target, at what
// scope a button applies, and what each button does to the module's layout.
import {
  LIGNE_ENTETE,
  definirDensiteGlobale,
  definirSurchargeCellule,
  definirSurchargeColonne,
  dispositionParDefaut,
  resoudreStyle,
  type AlignementH,
  type AlignementV,
  type Densite,
  type DispositionTableau,
  type StyleCellule,
} from './disposition-tableau';

export type Portee = 'cellule' | 'colonne';

export interface CibleAlignement {
  /** The record's id, or `__header__` for a header cell. */
  idFiche: string;
  cleChamp: string;
  /** Position in the visible list, from 1; 0 for the header. */
  rang: number;
}

export type ActionAlignement =
  | { membre: 'h'; valeur: AlignementH }
  | { membre: 'v'; valeur: AlignementV }
  | { membre: 'pad'; valeur: Densite }
  | { membre: 'reinitialiser' };

export interface EtatAlignement {
  actif: boolean;
  cible: CibleAlignement | null;
  portee: Portee;
}

export const ETAT_ALIGNEMENT_INITIAL: EtatAlignement = { actif: false, cible: null, portee: 'cellule' };

export const cibleEntete = (cleChamp: string): CibleAlignement => ({ idFiche: LIGNE_ENTETE, cleChamp, rang: 0 });

export const estEntete = (cible: CibleAlignement) => cible.idFiche === LIGNE_ENTETE;

/**
 * The "Alignement" button. Switching on without a target picks the first column of the first
 * visible row (scope cell) when there is one.
 */
export function basculerModeAlignement(
  etat: EtatAlignement,
  premiereFiche: { id: string; cleChamp: string } | null,
): EtatAlignement {
  if (etat.actif) return { ...etat, actif: false };
  if (etat.cible || !premiereFiche) return { ...etat, actif: true };
  return {
    actif: true,
    cible: { idFiche: premiereFiche.id, cleChamp: premiereFiche.cleChamp, rang: 1 },
    portee: 'cellule',
  };
}

/** Choosing a header selects the column scope, a body cell the cell scope; both switch the mode on. */
export function choisirCible(cible: CibleAlignement): EtatAlignement {
  return { actif: true, cible, portee: estEntete(cible) ? 'colonne' : 'cellule' };
}

/** What a button press does to the layout; the caller saves the result at once. */
export function appliquerAction(
  disposition: DispositionTableau,
  cible: CibleAlignement | null,
  portee: Portee,
  action: ActionAlignement,
): DispositionTableau {
  if (action.membre === 'reinitialiser') return dispositionParDefaut();
  if (!cible) return action.membre === 'pad' ? definirDensiteGlobale(disposition, action.valeur) : disposition;
  const partielle = { [action.membre]: action.valeur };
  return portee === 'colonne'
    ? definirSurchargeColonne(disposition, cible.cleChamp, partielle)
    : definirSurchargeCellule(disposition, cible.idFiche, cible.cleChamp, partielle);
}

/** The values whose buttons show as active. */
export function valeursActives(
  disposition: DispositionTableau,
  cible: CibleAlignement | null,
  typeChamp: string,
): StyleCellule {
  if (!cible) return { h: 'left', v: 'middle', pad: disposition.densiteGlobale };
  return resoudreStyle(disposition, cible.idFiche, cible.cleChamp, typeChamp);
}

export function libelleCible(cible: CibleAlignement | null, libelleColonne: string): string {
  if (!cible) return 'Cliquez sur une cellule du tableau';
  return estEntete(cible) ? `En-tête · ${libelleColonne}` : `Ligne ${cible.rang} · ${libelleColonne}`;
}
