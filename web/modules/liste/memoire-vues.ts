// The module view memory: search, filter, sort and scroll position of each
// module, kept for the life of the page so that coming back to a module finds
// it as it was left. It is device-local presentation state, never stored.
import type { DefinitionModule, SensTri } from '../../core/catalogue/types';
import { FILTRE_TOUS } from './recherche';

export interface MemoireVue {
  recherche: string;
  filtreStatut: string;
  triColonne: string | null;
  triSens: SensTri;
  scrollY: number;
}

export interface MemoireVues {
  lire(moduleId: string): MemoireVue | undefined;
  ecrire(moduleId: string, vue: MemoireVue): void;
}

export function creerMemoireVues(): MemoireVues {
  const vues = new Map<string, MemoireVue>();
  return {
    lire: (moduleId) => {
      const vue = vues.get(moduleId);
      return vue ? { ...vue } : undefined;
    },
    ecrire: (moduleId, vue) => void vues.set(moduleId, { ...vue }),
  };
}

/** The page's memory: the module screen is rebuilt on every visit, this outlives it. */
export const MEMOIRE_VUES_PAGE: MemoireVues = creerMemoireVues();

/** The view a module opens with: remembered, else an empty search, "TOUS" and the module's default sort. */
export function vueInitiale(module: Pick<DefinitionModule, 'triDefaut'>, memoire: MemoireVue | undefined): MemoireVue {
  if (memoire) return memoire;
  return {
    recherche: '',
    filtreStatut: FILTRE_TOUS,
    triColonne: module.triDefaut?.colonne ?? null,
    triSens: module.triDefaut?.sens ?? 'desc',
    scrollY: 0,
  };
}
