// The dirty mark of the LAN pull cycle: set after every committed write to a
// store that a snapshot carries, whatever path wrote it (record model, team
// screen, settings, restore), so that an idle cycle neither rebuilds nor sends
// a snapshot. Dexie reports every committed read-write transaction with the
// stores it touched ("storagemutated"), which is exactly that signal.
import Dexie, { type ObservabilitySet } from 'dexie';
import type { BaseLocale } from '../../core/db';
import { TABLES_MODULES } from '../../modules/catalogue';

const STORES_PUBLIES: readonly string[] = ['comptes', 'parametres', 'meta', ...TABLES_MODULES];

export interface MarqueEcriture {
  /** True when something a snapshot carries was written since the last `effacer`. */
  readonly sale: boolean;
  marquer(): void;
  effacer(): void;
  /** Stops listening. */
  arreter(): void;
}

/** Store names named by a set of mutated parts of this database ("idb://{base}/{store}/{index}"). */
export function storesModifies(parts: ObservabilitySet, nomBase: string): Set<string> {
  const prefixe = `idb://${nomBase}/`;
  const stores = new Set<string>();
  for (const cle of Object.keys(parts)) {
    if (!cle.startsWith(prefixe)) continue;
    stores.add(cle.slice(prefixe.length).split('/')[0]);
  }
  return stores;
}

/**
 * Starts marking. `surEcriture` is called after each marking write (the caller
 * may start a pull cycle at once). The mark starts set: nothing is published yet.
 */
export function suivreEcritures(base: BaseLocale, surEcriture?: () => void): MarqueEcriture {
  let sale = true;
  const ecoute = (parts: ObservabilitySet) => {
    const stores = storesModifies(parts, base.name);
    if (!STORES_PUBLIES.some((s) => stores.has(s))) return;
    sale = true;
    surEcriture?.();
  };
  Dexie.on('storagemutated', ecoute);
  return {
    get sale() {
      return sale;
    },
    marquer: () => {
      sale = true;
    },
    effacer: () => {
      sale = false;
    },
    arreter: () => Dexie.on.storagemutated.unsubscribe(ecoute),
  };
}
