// What the module list shows: the visible records, the records its indicators
// count, and its count line.
import type { DefinitionModule, SensTri, ValeursFiche } from '../../core/catalogue/types';
import { filtrerFiches } from './recherche';
import { champStatut } from './statut';
import { trierFiches } from './tri';

export interface CriteresListe {
  recherche: string;
  filtreStatut: string;
  triColonne: string | null;
  triSens: SensTri;
}

/** The records that pass the search and the filter, sorted by the sort column when one is set. */
export function listeVisible<T extends ValeursFiche>(
  module: Pick<DefinitionModule, 'champs'>,
  fiches: readonly T[],
  criteres: CriteresListe,
): T[] {
  const filtrees = filtrerFiches(fiches, {
    recherche: criteres.recherche,
    filtreStatut: criteres.filtreStatut,
    cleStatut: champStatut(module)?.cle,
  });
  return trierFiches(module, filtrees, { colonne: criteres.triColonne, sens: criteres.triSens });
}

const estExemple = (fiche: ValeursFiche) => fiche.est_exemple === true;

/**
 * The records the indicators count: the visible real records; the visible
 * examples only while no real record is visible.
 */
export function baseIndicateurs<T extends ValeursFiche>(visibles: readonly T[]): readonly T[] {
  const reelles = visibles.filter((f) => !estExemple(f));
  return reelles.length > 0 ? reelles : visibles;
}

/** Every visible record is an example (and at least one is visible). */
export function seulementExemples(visibles: readonly ValeursFiche[]): boolean {
  return visibles.length > 0 && visibles.every(estExemple);
}

/**
 * "{n} éléments" ("élément" up to one), then " (exemples)" when all are examples, or ", indicateurs hors
 * {k} exemple(s)" when examples sit beside real records (the indicators then leave them out), and
 * " · Lecture seule" when it applies.
 */
export function texteCompte(visibles: readonly ValeursFiche[], peutEcrire: boolean): string {
  const n = visibles.length;
  const exemples = visibles.filter(estExemple).length;
  const precision = seulementExemples(visibles)
    ? ' (exemples)'
    : exemples > 0
      ? `, indicateurs hors ${exemples} exemple${exemples > 1 ? 's' : ''}`
      : '';
  return `${n} ${n <= 1 ? 'élément' : 'éléments'}${precision}${peutEcrire ? '' : ' · Lecture seule'}`;
}
