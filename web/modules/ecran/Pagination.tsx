// Large lists are drawn a page at a time: the first rows, then more on request.
import { useState } from 'react';

/** Rows drawn at first and added by each "Afficher plus". */
export const LIGNES_PAR_PAGE = 50;

/** The rows to draw and the button that draws more. */
export function usePagination<T>(elements: readonly T[]) {
  const [limite, setLimite] = useState(LIGNES_PAR_PAGE);
  return {
    affiches: elements.slice(0, limite),
    restants: Math.max(0, elements.length - limite),
    plus: () => setLimite((l) => l + LIGNES_PAR_PAGE),
  };
}

export function BoutonAfficherPlus({ moduleId, restants, plus }: { moduleId: string; restants: number; plus(): void }) {
  if (restants <= 0) return null;
  return (
    <div className="zephal-afficher-plus">
      <button type="button" className="zephal-btn" data-testid={`afficher-plus-${moduleId}`} onClick={plus}>
        Afficher {Math.min(LIGNES_PAR_PAGE, restants)} de plus ({restants} restantes)
      </button>
    </div>
  );
}
