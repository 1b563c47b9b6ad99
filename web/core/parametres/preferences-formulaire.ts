// Device-local display preferences of forms: field height and label gap, one
// entry per screen class (phone or not), globally and per account. They drive
// the CSS variables --zephal-field-height and --zephal-label-gap.
import type { Stockage } from '../stockage';

export interface PreferencesFormulaire {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

interface EntreeStockee extends PreferencesFormulaire {
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

export const CLE_FORM_AFFICHAGE = 'zephal-form-affichage';
export const CLE_FORM_AFFICHAGE_TELEPHONE = 'zephal-form-affichage-android';
const HAUTEUR = { min: 40, max: 56 };
const ESPACEMENT = { min: 2, max: 16 };

export const cleClasse = (modeTelephone: boolean) =>
  modeTelephone ? CLE_FORM_AFFICHAGE_TELEPHONE : CLE_FORM_AFFICHAGE;

export function preferencesParDefaut(modeTelephone: boolean): PreferencesFormulaire {
  return modeTelephone
    ? { hauteurChampPx: 40, espacementLibellePx: 2 }
    : { hauteurChampPx: 44, espacementLibellePx: 8 };
}

const borner = (v: number, { min, max }: { min: number; max: number }) => Math.min(max, Math.max(min, v));

/** A stored number, or the default when it is 0 or not a number; always within its range. */
function valeurLue(brute: unknown, defaut: number, bornes: { min: number; max: number }): number {
  const n = typeof brute === 'number' ? brute : Number(brute);
  return borner(!Number.isFinite(n) || n === 0 ? defaut : n, bornes);
}

function lireEntree(stockage: Stockage, cle: string, compteId?: string): unknown {
  const propre = compteId ? stockage.getItem(`${cle}-${compteId}`) : null;
  const texte = propre ?? stockage.getItem(cle);
  return texte === null ? null : JSON.parse(texte);
}

function ecrireEntree(stockage: Stockage, cle: string, entree: EntreeStockee, compteId?: string) {
  const texte = JSON.stringify(entree);
  stockage.setItem(cle, texte);
  if (compteId) stockage.setItem(`${cle}-${compteId}`, texte);
}

export function lirePreferencesFormulaire(
  stockage: Stockage | null,
  modeTelephone: boolean,
  compteId?: string,
): PreferencesFormulaire {
  const defaut = preferencesParDefaut(modeTelephone);
  if (!stockage) return defaut;
  try {
    const cle = cleClasse(modeTelephone);
    const entree = lireEntree(stockage, cle, compteId) as Partial<EntreeStockee> | null;
    if (!entree || typeof entree !== 'object') return defaut;
    const hauteur = valeurLue(entree.hauteurChampPx, defaut.hauteurChampPx, HAUTEUR);
    const espacement = valeurLue(entree.espacementLibellePx, defaut.espacementLibellePx, ESPACEMENT);
    // Phones that inherited the desktop values before a phone class existed get the compact ones.
    if (modeTelephone && entree.personnaliseParUtilisateur !== true && hauteur === 44 && espacement === 8) {
      ecrireEntree(stockage, cle, { ...defaut, personnaliseParUtilisateur: false, versionSchema: 2 }, compteId);
      return defaut;
    }
    return { hauteurChampPx: hauteur, espacementLibellePx: espacement };
  } catch {
    return defaut;
  }
}

/** What applying needs of the root element's style. */
export interface StyleRacine {
  setProperty(nom: string, valeur: string): void;
}

export function appliquerPreferencesFormulaire(
  stockage: Stockage | null,
  style: StyleRacine | null,
  modeTelephone: boolean,
  preferences: PreferencesFormulaire,
  compteId?: string,
  personnalise?: boolean,
): PreferencesFormulaire {
  const hauteur = borner(Number(preferences.hauteurChampPx) || HAUTEUR.min, HAUTEUR);
  const espacement = borner(Number(preferences.espacementLibellePx) || ESPACEMENT.min, ESPACEMENT);
  style?.setProperty('--zephal-field-height', `${hauteur}px`);
  style?.setProperty('--zephal-label-gap', `${espacement}px`);
  if (stockage) {
    try {
      const cle = cleClasse(modeTelephone);
      let drapeau = personnalise;
      if (drapeau === undefined) {
        try {
          drapeau =
            (lireEntree(stockage, cle, compteId) as Partial<EntreeStockee> | null)?.personnaliseParUtilisateur === true;
        } catch {
          drapeau = false;
        }
      }
      ecrireEntree(
        stockage,
        cle,
        {
          hauteurChampPx: hauteur,
          espacementLibellePx: espacement,
          personnaliseParUtilisateur: drapeau,
          versionSchema: 2,
        },
        compteId,
      );
    } catch {
      // Storage refused: the values still apply to this page.
    }
  }
  return { hauteurChampPx: hauteur, espacementLibellePx: espacement };
}
