// The value rule shared by every formula and indicator, and the formulas of
// the catalogue's computed fields.
import { convertirProduit, lireMontantDevise } from '../devises/montant-devise';
import type { FormuleChamp, ValeursFiche } from './types';

/**
 * n(x): x read as a number, and 0 when x is missing, empty or not a number.
 * Texts are read as written ("12000" is 12000, "12 000" is not a number).
 */
export function nombreOuZero(x: unknown): number {
  if (typeof x === 'number') return Number.isFinite(x) ? x : 0;
  if (typeof x === 'string') {
    const texte = x.trim();
    if (texte === '') return 0;
    const nombre = Number(texte);
    return Number.isFinite(nombre) ? nombre : 0;
  }
  return 0;
}

/** max(0, n(a) − n(b)). */
export function ecartPositif(cleA: string, cleB: string): FormuleChamp {
  return (v: ValeursFiche) => Math.max(0, nombreOuZero(v[cleA]) - nombreOuZero(v[cleB]));
}

/**
 * max(0, n(quantite) × n(prix)). A price given in another currency is multiplied in that currency
 * and the line converted once, so that 3 × 150 € is 450 € converted, not three rounded conversions.
 */
export function produitPositif(cleQuantite: string, clePrix: string): FormuleChamp {
  return (v: ValeursFiche) => {
    const enDevise = lireMontantDevise(v, clePrix);
    if (enDevise?.taux) {
      const ligne = convertirProduit(nombreOuZero(v[cleQuantite]), enDevise.origine, enDevise.taux);
      if (ligne !== null) return Math.max(0, ligne);
    }
    return Math.max(0, nombreOuZero(v[cleQuantite]) * nombreOuZero(v[clePrix]));
  };
}

/** max(0, max(0, n(quantite) × n(prix)) − n(verse)): what remains to pay on a product. */
export function resteSurProduit(cleQuantite: string, clePrix: string, cleVerse: string): FormuleChamp {
  const total = produitPositif(cleQuantite, clePrix);
  return (v: ValeursFiche) => Math.max(0, total(v) - nombreOuZero(v[cleVerse]));
}
