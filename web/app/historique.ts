// Navigation history: a bounded stack of positions and the single back rule.

export interface Position {
  ecran: string;
  /** Set only when ecran is "module". */
  moduleId?: string;
}

export const TAILLE_MAX_HISTORIQUE = 40;

const memePosition = (a: Position, b: Position) => a.ecran === b.ecran && (a.moduleId ?? '') === (b.moduleId ?? '');

/** Pushes the current position unless the target is that very position; keeps the last 40. */
export function empilerHistorique(pile: readonly Position[], position: Position, cible: Position): Position[] {
  if (memePosition(position, cible)) return [...pile];
  const suivante = [...pile, { ...position }];
  return suivante.length > TAILLE_MAX_HISTORIQUE ? suivante.slice(-TAILLE_MAX_HISTORIQUE) : suivante;
}

/** The previous position and the stack without it; off the root, an empty stack leads home. */
export function depilerHistorique(
  pile: readonly Position[],
  position: Position,
): { precedente: Position; pile: Position[] } | null {
  if (pile.length > 0) return { precedente: pile[pile.length - 1], pile: pile.slice(0, -1) };
  if (position.ecran !== 'accueil') return { precedente: { ecran: 'accueil' }, pile: [] };
  return null;
}
