// Per-module table layout of this device: a global cell density and alignment
// overrides for whole columns or single cells, shared by the module list, the
// printable page and the PDF. Stored values are repaired member by member and
// never raise; the set operations return new records.
import { stockageLocal, type Stockage } from '../core/stockage';
import { estObjet } from '../core/valeurs-lues';

export type AlignementH = 'left' | 'center' | 'right';
export type AlignementV = 'top' | 'middle' | 'bottom';
export type Densite = 'compact' | 'normal' | 'confort';

export interface Surcharge {
  h?: AlignementH;
  v?: AlignementV;
  pad?: Densite;
}

export interface StyleCellule {
  h: AlignementH;
  v: AlignementV;
  pad: Densite;
}

export interface DispositionTableau {
  densiteGlobale: Densite;
  /** Field key → override of the whole column, header included. */
  colonnes: Record<string, Surcharge>;
  /** Cell key ("{record id}::{field key}") → override of that cell only. */
  cellules: Record<string, Surcharge>;
}

export const CLE_DISPOSITION = 'zephal-table-align-v1';
/** Row id of the header row in cell keys. */
export const LIGNE_ENTETE = '__header__';

export const ALIGNEMENTS_H: readonly AlignementH[] = ['left', 'center', 'right'];
export const ALIGNEMENTS_V: readonly AlignementV[] = ['top', 'middle', 'bottom'];
export const DENSITES: readonly Densite[] = ['compact', 'normal', 'confort'];

/** Screen and printable-page cell padding (vertical, horizontal). */
export const PADDING_CSS: Readonly<Record<Densite, string>> = {
  compact: '6px 9px',
  normal: '10px 12px',
  confort: '14px 16px',
};

/** PDF cell padding in points. */
export const PADDING_PDF: Readonly<Record<Densite, { h: number; v: number }>> = {
  compact: { h: 3.5, v: 3 },
  normal: { h: 5, v: 4.8 },
  confort: { h: 7.5, v: 7.2 },
};

export function cleCellule(idFiche: string, cleChamp: string): string {
  return `${idFiche}::${cleChamp}`;
}

export function dispositionParDefaut(): DispositionTableau {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

const dans = <T extends string>(valeurs: readonly T[], x: unknown): x is T =>
  typeof x === 'string' && (valeurs as readonly string[]).includes(x);

/** The valid members of an override, or undefined when none is left. */
function nettoyerSurcharge(brute: unknown): Surcharge | undefined {
  if (!estObjet(brute)) return undefined;
  const surcharge: Surcharge = {};
  if (dans(ALIGNEMENTS_H, brute.h)) surcharge.h = brute.h;
  if (dans(ALIGNEMENTS_V, brute.v)) surcharge.v = brute.v;
  if (dans(DENSITES, brute.pad)) surcharge.pad = brute.pad;
  return Object.keys(surcharge).length > 0 ? surcharge : undefined;
}

function nettoyerSurcharges(brutes: unknown): Record<string, Surcharge> {
  const resultat: Record<string, Surcharge> = {};
  if (!estObjet(brutes)) return resultat;
  for (const [cle, brute] of Object.entries(brutes)) {
    const surcharge = nettoyerSurcharge(brute);
    if (surcharge) resultat[cle] = surcharge;
  }
  return resultat;
}

export function nettoyerDisposition(brute: unknown): DispositionTableau {
  if (!estObjet(brute)) return dispositionParDefaut();
  return {
    densiteGlobale: dans(DENSITES, brute.densiteGlobale) ? brute.densiteGlobale : 'normal',
    colonnes: nettoyerSurcharges(brute.colonnes),
    cellules: nettoyerSurcharges(brute.cellules),
  };
}

/** Every module's layout as stored; a missing, unreadable or malformed map is empty. */
export function lireDispositions(stockage: Stockage | null = stockageLocal()): Record<string, DispositionTableau> {
  const carte: Record<string, DispositionTableau> = {};
  try {
    const texte = stockage?.getItem(CLE_DISPOSITION);
    if (!texte) return carte;
    const brute: unknown = JSON.parse(texte);
    if (!estObjet(brute)) return carte;
    for (const [moduleId, disposition] of Object.entries(brute)) carte[moduleId] = nettoyerDisposition(disposition);
  } catch {
    return {};
  }
  return carte;
}

export function chargerDisposition(moduleId: string, stockage: Stockage | null = stockageLocal()): DispositionTableau {
  const carte = lireDispositions(stockage);
  return Object.hasOwn(carte, moduleId) ? carte[moduleId] : dispositionParDefaut();
}

/** Sanitises and writes the module's layout into the stored map; returns what applies even when writing failed. */
export function enregistrerDisposition(
  moduleId: string,
  disposition: DispositionTableau,
  stockage: Stockage | null = stockageLocal(),
): DispositionTableau {
  const propre = nettoyerDisposition(disposition);
  try {
    const carte = lireDispositions(stockage);
    carte[moduleId] = propre;
    stockage?.setItem(CLE_DISPOSITION, JSON.stringify(carte));
  } catch {
    // A full or refused storage: the layout still applies to the open screen.
  }
  return propre;
}

/** The module keeps an entry, emptied. */
export function reinitialiserDisposition(
  moduleId: string,
  stockage: Stockage | null = stockageLocal(),
): DispositionTableau {
  return enregistrerDisposition(moduleId, dispositionParDefaut(), stockage);
}

function fusionner(existante: Surcharge | undefined, partielle: Surcharge): Surcharge {
  const resultat: Surcharge = { ...existante };
  if (partielle.h !== undefined) resultat.h = partielle.h;
  if (partielle.v !== undefined) resultat.v = partielle.v;
  if (partielle.pad !== undefined) resultat.pad = partielle.pad;
  return resultat;
}

export function definirSurchargeCellule(
  disposition: DispositionTableau,
  idFiche: string,
  cleChamp: string,
  partielle: Surcharge,
): DispositionTableau {
  const cle = cleCellule(idFiche, cleChamp);
  return {
    ...disposition,
    cellules: { ...disposition.cellules, [cle]: fusionner(disposition.cellules[cle], partielle) },
  };
}

export function definirSurchargeColonne(
  disposition: DispositionTableau,
  cleChamp: string,
  partielle: Surcharge,
): DispositionTableau {
  return {
    ...disposition,
    colonnes: { ...disposition.colonnes, [cleChamp]: fusionner(disposition.colonnes[cleChamp], partielle) },
  };
}

export function definirDensiteGlobale(disposition: DispositionTableau, densite: Densite): DispositionTableau {
  return { ...disposition, densiteGlobale: densite };
}

const MOTIF_NUMERIQUE_CALCULE =
  /(total|reste|valeur|montant|cout|recette|solde|net|brut|prix|part|ecart|arriere|avance|moyenne|note|taux|qte|quantite|nb|nombre)/i;
const MOTIF_NUMERIQUE =
  /(montant|prix|total|reste|solde|tarif|cout|recette|salaire|frais|ecolage|acompte|versement|qte|quantite|moyenne)/i;
const MOTIF_CENTRE = /^(code|ref|reference|numero|num|matricule|immatriculation|prefixe|identifiant|id\b)/i;

/** How a column is aligned when the user has set nothing: numbers right, codes, dates and states centred. */
export function alignementParDefaut(cleChamp: string, typeChamp: string): AlignementH {
  const type = (typeChamp ?? '').toLowerCase();
  const cle = cleChamp ?? '';
  const numerique =
    type === 'montant' ||
    type === 'decimal' ||
    type === 'entier' ||
    (type === 'calcule' ? MOTIF_NUMERIQUE_CALCULE.test(cle) : MOTIF_NUMERIQUE.test(cle));
  if (numerique) return 'right';
  const minuscule = cle.toLowerCase();
  if (
    type === 'date' ||
    type === 'statut' ||
    MOTIF_CENTRE.test(cle.trim()) ||
    minuscule.includes('date') ||
    minuscule.includes('statut') ||
    minuscule.includes('etat')
  ) {
    return 'center';
  }
  return 'left';
}

/** Cell override, then column override, then the defaults. Header cells use the row id `__header__`. */
export function resoudreStyle(
  disposition: DispositionTableau,
  idFiche: string,
  cleChamp: string,
  typeChamp: string,
): StyleCellule {
  const cellule = disposition.cellules[cleCellule(idFiche, cleChamp)];
  const colonne = disposition.colonnes[cleChamp];
  return {
    h: cellule?.h ?? colonne?.h ?? alignementParDefaut(cleChamp, typeChamp),
    v: cellule?.v ?? colonne?.v ?? 'middle',
    pad: cellule?.pad ?? colonne?.pad ?? disposition.densiteGlobale ?? 'normal',
  };
}

export function nombrePersonnalisations(disposition: DispositionTableau): number {
  return (
    Object.keys(disposition.cellules).length +
    Object.keys(disposition.colonnes).length +
    (disposition.densiteGlobale !== 'normal' ? 1 : 0)
  );
}

/** Text of the module list's button: "Alignement (3)", or "Alignement" without customisation. */
export function libelleBoutonAlignement(disposition: DispositionTableau): string {
  const n = nombrePersonnalisations(disposition);
  return n > 0 ? `Alignement (${n})` : 'Alignement';
}
