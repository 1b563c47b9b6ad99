// Drafts of unfinished new records, one per module and mode, in localStorage.
// Storage failures are ignored: the form then works without a draft.
import type { Stockage } from '../../core/stockage';
import type { ValeursFiche } from '../../core/catalogue/types';

export function cleBrouillon(moduleId: string, formation: boolean): string {
  return `zephal-draft-${moduleId}-${formation ? 'form' : 'op'}`;
}

/** The stored draft, or an empty object when there is none or it cannot be read. */
export function lireBrouillon(stockage: Stockage | null, moduleId: string, formation: boolean): ValeursFiche {
  try {
    const texte = stockage?.getItem(cleBrouillon(moduleId, formation));
    if (!texte) return {};
    const valeur: unknown = JSON.parse(texte);
    return valeur && typeof valeur === 'object' && !Array.isArray(valeur) ? (valeur as ValeursFiche) : {};
  } catch {
    return {};
  }
}

export function ecrireBrouillon(
  stockage: Stockage | null,
  moduleId: string,
  formation: boolean,
  valeurs: ValeursFiche,
): void {
  try {
    stockage?.setItem(cleBrouillon(moduleId, formation), JSON.stringify(valeurs));
  } catch {
    // Without storage the form still works; only the draft is lost.
  }
}

export function supprimerBrouillon(stockage: Stockage | null, moduleId: string, formation: boolean): void {
  try {
    stockage?.removeItem(cleBrouillon(moduleId, formation));
  } catch {
    // A draft that cannot be removed will only prefill the next form.
  }
}
