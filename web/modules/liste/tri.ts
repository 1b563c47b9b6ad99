// Sorting of the module list: by amount or number, by date, or by French
// collation, keeping the loaded order between equal records.
import { texteSur } from '../../core/catalogue/typage';
import type { DefinitionChamp, DefinitionModule, SensTri, ValeursFiche } from '../../core/catalogue/types';
import { nombreOuZero } from '../../core/catalogue/valeurs';
import { estChampMontant } from '../../documents/valeurs-document';

/** One collator for the whole application: building one per comparison is slow. */
export const COLLATEUR_FR = new Intl.Collator('fr');

export interface EtatTri {
  /** Field key, or null for the loaded order. */
  colonne: string | null;
  sens: SensTri;
}

export type GenreTri = 'nombre' | 'date' | 'texte';

/** How a column sorts: numbers for amounts and counts, dates by day, text otherwise. */
export function genreTri(champ: Pick<DefinitionChamp, 'cle' | 'type'> | undefined): GenreTri {
  if (!champ) return 'texte';
  if (estChampMontant(champ) || champ.type === 'entier' || (champ.type as string) === 'decimal') return 'nombre';
  if (champ.type === 'date') return 'date';
  return 'texte';
}

const DATE_FR = /^(\d{2})\/(\d{2})\/(\d{4})$/;

/** "JJ/MM/AAAA" as "AAAA-MM-JJ", so that texts compare in date order; any other text as it is. */
export function cleTriDate(valeur: unknown): string {
  const texte = texteSur(valeur);
  const morceaux = DATE_FR.exec(texte);
  return morceaux ? `${morceaux[3]}-${morceaux[2]}-${morceaux[1]}` : texte;
}

function comparerTextesBruts(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * The records sorted by a column. Keys are computed once per record; the
 * position breaks ties so that equal records keep the order they came in.
 */
export function trierFiches<T extends ValeursFiche>(
  module: Pick<DefinitionModule, 'champs'>,
  fiches: readonly T[],
  tri: EtatTri,
): T[] {
  const { colonne } = tri;
  if (colonne === null) return [...fiches];
  const facteur = tri.sens === 'asc' ? 1 : -1;
  const genre = genreTri(module.champs.find((c) => c.cle === colonne));
  const rangs = fiches.map((_, i) => i);
  if (genre === 'nombre') {
    const cles = fiches.map((f) => nombreOuZero(f[colonne]));
    rangs.sort((i, j) => facteur * (cles[i] - cles[j]) || i - j);
  } else if (genre === 'date') {
    const cles = fiches.map((f) => cleTriDate(f[colonne]));
    rangs.sort((i, j) => facteur * comparerTextesBruts(cles[i], cles[j]) || i - j);
  } else {
    const textes = fiches.map((f) => {
      return texteSur(f[colonne]);
    });
    // Columns repeat their values (statuses, cities): the collator orders each distinct text once
    // and the records are then sorted by that rank.
    const distincts = [...new Set(textes)].sort(COLLATEUR_FR.compare);
    const rangTexte = new Map<string, number>();
    distincts.forEach((t, rang) => {
      const precedent = rang > 0 ? distincts[rang - 1] : undefined;
      // Texts the collator holds equal share a rank, so that their records keep the loaded order.
      rangTexte.set(
        t,
        precedent !== undefined && COLLATEUR_FR.compare(precedent, t) === 0 ? rangTexte.get(precedent)! : rang,
      );
    });
    const cles = textes.map((t) => rangTexte.get(t)!);
    rangs.sort((i, j) => facteur * (cles[i] - cles[j]) || i - j);
  }
  return rangs.map((i) => fiches[i]);
}

/** A click on a heading: the same column flips its direction, another one sorts ascending. */
export function basculerTri(tri: EtatTri, colonne: string): EtatTri {
  if (tri.colonne === colonne) return { colonne, sens: tri.sens === 'asc' ? 'desc' : 'asc' };
  return { colonne, sens: 'asc' };
}

/** Loaded order: most recently modified first (ISO times compare as text). */
export function ordonnerParModification<T extends ValeursFiche>(fiches: readonly T[]): T[] {
  const cles = fiches.map((f) => (typeof f.modifie_le === 'string' ? f.modifie_le : texteSur(f.modifie_le)));
  const rangs = fiches.map((_, i) => i);
  rangs.sort((i, j) => comparerTextesBruts(cles[j], cles[i]) || i - j);
  return rangs.map((i) => fiches[i]);
}
