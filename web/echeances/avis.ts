// The start-up notice "N échéances en retard": shown once per day per account, so that it informs
// without nagging at every unlock.
import type { Stockage } from '../core/stockage';
import { texteEnRetard } from './sorties';

export const cleAvis = (compteId: string) => `zephal-avis-echeances-${compteId}-v1`;

/** The notice's text, or null when nothing is late or the account saw it today. */
export function avisDuJour(
  stockage: Stockage | null,
  compteId: string,
  aujourdhui: string,
  enRetard: number,
): string | null {
  if (enRetard <= 0) return null;
  try {
    if (stockage?.getItem(cleAvis(compteId)) === aujourdhui) return null;
  } catch {
    // Unreadable storage: the notice shows, at worst once more the same day.
  }
  return texteEnRetard(enRetard);
}

/** Remembers that the account saw the notice today. Storage failures are ignored. */
export function marquerAvisVu(stockage: Stockage | null, compteId: string, aujourdhui: string): void {
  try {
    stockage?.setItem(cleAvis(compteId), aujourdhui);
  } catch {
    // Nothing to do: the notice may show again today.
  }
}
