// A4 orientation of each document kind, remembered on this device, and the fixed
// page geometry of each orientation. Storage failures never show: reads fall
// back to the recommendations and writes are skipped.
import { stockageLocal, type Stockage } from '../core/stockage';

export type Orientation = 'portrait' | 'landscape';

/** Document kinds with a remembered orientation; `derniere` is the one chosen last. */
export type TypeDocument = 'fiche' | 'liste' | 'vierge' | 'contrat' | 'derniere';

export type PreferencesOrientation = Record<TypeDocument, Orientation>;

export const CLE_ORIENTATION = 'zephal-doc-orientation-v1';

export const TYPES_DOCUMENT: readonly TypeDocument[] = ['fiche', 'liste', 'vierge', 'contrat', 'derniere'];

export function estOrientation(valeur: unknown): valeur is Orientation {
  return valeur === 'portrait' || valeur === 'landscape';
}

/** Lists and blank forms are wide; everything else reads best upright. */
export function orientationRecommandee(type: TypeDocument): Orientation {
  return type === 'liste' || type === 'vierge' ? 'landscape' : 'portrait';
}

export function preferencesParDefaut(): PreferencesOrientation {
  return {
    fiche: orientationRecommandee('fiche'),
    liste: orientationRecommandee('liste'),
    vierge: orientationRecommandee('vierge'),
    contrat: orientationRecommandee('contrat'),
    derniere: orientationRecommandee('derniere'),
  };
}

/** "Portrait (A4 vertical)" or "Paysage (A4 horizontal)": messages. */
export function libelleOrientation(orientation: Orientation): string {
  return orientation === 'landscape' ? 'Paysage (A4 horizontal)' : 'Portrait (A4 vertical)';
}

/** "Portrait" or "Paysage": buttons and short messages. */
export function nomOrientation(orientation: Orientation): string {
  return orientation === 'landscape' ? 'Paysage' : 'Portrait';
}

/** "A4 Portrait" or "A4 Paysage": printed on the documents themselves. */
export function libelleCourtOrientation(orientation: Orientation): string {
  return orientation === 'landscape' ? 'A4 Paysage' : 'A4 Portrait';
}

export function lirePreferencesOrientation(stockage: Stockage | null = stockageLocal()): PreferencesOrientation {
  const preferences = preferencesParDefaut();
  try {
    const texte = stockage?.getItem(CLE_ORIENTATION);
    if (!texte) return preferences;
    const stockees: unknown = JSON.parse(texte);
    if (!stockees || typeof stockees !== 'object') return preferences;
    for (const type of TYPES_DOCUMENT) {
      const valeur = (stockees as Record<string, unknown>)[type];
      if (estOrientation(valeur)) preferences[type] = valeur;
    }
    return preferences;
  } catch {
    return preferencesParDefaut();
  }
}

export function lireOrientation(type: TypeDocument, stockage: Stockage | null = stockageLocal()): Orientation {
  return lirePreferencesOrientation(stockage)[type];
}

/** Sets the kind and `derniere` to the orientation; returns the new record even when it could not be written. */
export function definirOrientation(
  type: TypeDocument,
  orientation: Orientation,
  stockage: Stockage | null = stockageLocal(),
): PreferencesOrientation {
  const preferences = { ...lirePreferencesOrientation(stockage), [type]: orientation, derniere: orientation };
  try {
    stockage?.setItem(CLE_ORIENTATION, JSON.stringify(preferences));
  } catch {
    // A full or refused storage: the choice still holds for the open screen.
  }
  return preferences;
}

export function reinitialiserOrientations(stockage: Stockage | null = stockageLocal()): PreferencesOrientation {
  try {
    stockage?.removeItem(CLE_ORIENTATION);
  } catch {
    // Nothing to undo: the defaults apply.
  }
  return preferencesParDefaut();
}

export interface GeometriePage {
  /** A4 in PDF points (1/72 inch), width × height in this orientation. */
  largeurPagePt: number;
  hauteurPagePt: number;
  /** Usable width between the PDF side margins. */
  largeurUtilePt: number;
  /** PDF margin left, top and right. */
  margePt: number;
  /** Page margin of the printable HTML page. */
  margeCssMm: number;
  /** Most columns in a list document. */
  maxColonnes: number;
  /** Most fields on a blank form. */
  maxChampsVierge: number;
  /** Default PDF font size. */
  taillePolicePt: number;
}

const GEOMETRIES: Record<Orientation, Readonly<GeometriePage>> = {
  portrait: Object.freeze({
    largeurPagePt: 595.28,
    hauteurPagePt: 841.89,
    largeurUtilePt: 539,
    margePt: 28,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
  }),
  landscape: Object.freeze({
    largeurPagePt: 841.89,
    hauteurPagePt: 595.28,
    largeurUtilePt: 786,
    margePt: 28,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
  }),
};

export function geometriePage(orientation: Orientation): Readonly<GeometriePage> {
  return GEOMETRIES[orientation];
}
