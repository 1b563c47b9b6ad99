// The desktop windows ask the engine to keep their storage (IndexedDB) even when the disk fills up:
// without it, an engine may evict the database of a site it considers unimportant. The answer is
// recorded so that the about screen can say whether the data is protected that way.
import type { Stockage } from './stockage';

export type EtatStockagePersistant = 'accorde' | 'refuse' | 'indisponible';

/** What the engine offers: navigator.storage where it exists (secure contexts only). */
export interface GestionnaireStockage {
  persist?: () => Promise<boolean>;
  persisted?: () => Promise<boolean>;
}

const CLE = 'zephal.stockage_persistant';

export const LIBELLES_STOCKAGE_PERSISTANT: Record<EtatStockagePersistant, string> = {
  accorde: 'protégé : le moteur de la fenêtre conserve les données même si le disque se remplit',
  refuse: 'non accordé par le moteur de la fenêtre : gardez des sauvegardes régulières',
  indisponible: 'non disponible dans cette fenêtre : gardez des sauvegardes régulières',
};

/** Asks once per start (the engine answers at once when it already granted), and records the answer. */
export async function demanderStockagePersistant(
  gestionnaire: GestionnaireStockage | undefined,
  stockage: Stockage | null,
): Promise<EtatStockagePersistant> {
  let etat: EtatStockagePersistant = 'indisponible';
  if (gestionnaire && typeof gestionnaire.persist === 'function') {
    try {
      const dejaAccorde = typeof gestionnaire.persisted === 'function' && (await gestionnaire.persisted());
      etat = dejaAccorde || (await gestionnaire.persist()) ? 'accorde' : 'refuse';
    } catch {
      etat = 'refuse';
    }
  }
  try {
    stockage?.setItem(CLE, etat);
  } catch {
    // Storage refused: the about screen will say it is unknown.
  }
  return etat;
}

/** The recorded answer, or null before the first request finished. */
export function etatStockagePersistant(stockage: Stockage | null): EtatStockagePersistant | null {
  try {
    const valeur = stockage?.getItem(CLE);
    return valeur === 'accorde' || valeur === 'refuse' || valeur === 'indisponible' ? valeur : null;
  } catch {
    return null;
  }
}
