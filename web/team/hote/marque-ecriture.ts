// The dirty mark of the LAN pull cycle: set after every committed write to a
// store that a snapshot carries, whatever path wrote it (record model, team
// screen, settings, restore), so that an idle cycle neither rebuilds nor sends
// a snapshot. Dexie reports every committed read-write transaction with the
// stores and keys it touched ("storagemutated"), which is exactly that signal;
// the keys also let the snapshot re-read only the records that changed.
import Dexie, { type IntervalTree, type IntervalTreeNode, type ObservabilitySet } from 'dexie';
import type { BaseLocale } from '../../core/db';
import { TABLES_MODULES } from '../../core/catalogue';

const STORES_PUBLIES: readonly string[] = ['comptes', 'parametres', 'meta', ...TABLES_MODULES];

/** Per store: the primary keys written, or 'tout' when Dexie reports a range (a clear, a large bulk write). */
export type Modifications = Map<string, Set<string> | 'tout'>;

export interface MarqueEcriture {
  /** True when something a snapshot carries was written since the last `effacer`. */
  readonly sale: boolean;
  marquer(): void;
  effacer(): void;
  /** The writes noted since the last call, which are forgotten. */
  prendreModifications(): Modifications;
  /** Stops listening. */
  arreter(): void;
}

/** The single keys of an interval tree, or 'tout' when it holds a range. */
export function clesIntervalle(arbre: IntervalTree | undefined): Set<string> | 'tout' {
  const cles = new Set<string>();
  const pile: Array<IntervalTreeNode | null | undefined> = [arbre && 'from' in arbre ? arbre : undefined];
  while (pile.length > 0) {
    const noeud = pile.pop();
    if (!noeud) continue;
    if (typeof noeud.from !== 'string' || noeud.from !== noeud.to) return 'tout';
    cles.add(noeud.from);
    pile.push(noeud.l, noeud.r);
  }
  return cles;
}

/** What a set of mutated parts says of this database: store → keys written ("idb://{base}/{store}/" is the primary key). */
export function modificationsDe(parts: ObservabilitySet, nomBase: string): Modifications {
  const prefixe = `idb://${nomBase}/`;
  const resultat: Modifications = new Map();
  for (const [cle, arbre] of Object.entries(parts)) {
    if (!cle.startsWith(prefixe)) continue;
    const [store, index] = cle.slice(prefixe.length).split('/');
    if (!resultat.has(store)) resultat.set(store, new Set());
    // Only the primary key part names the records; other parts name indexes.
    if (index !== '') continue;
    const cles = clesIntervalle(arbre);
    const deja = resultat.get(store)!;
    if (cles === 'tout' || deja === 'tout') resultat.set(store, 'tout');
    else for (const c of cles) deja.add(c);
  }
  return resultat;
}

export function fusionnerModifications(dans: Modifications, ajout: Modifications): void {
  for (const [store, cles] of ajout) {
    const deja = dans.get(store);
    if (cles === 'tout' || deja === 'tout') dans.set(store, 'tout');
    else if (!deja) dans.set(store, new Set(cles));
    else for (const c of cles) deja.add(c);
  }
}

/**
 * Starts marking. `surEcriture` is called after each marking write (the caller
 * may start a pull cycle at once). The mark starts set: nothing is published yet.
 */
export function suivreEcritures(base: BaseLocale, surEcriture?: () => void): MarqueEcriture {
  let sale = true;
  let modifications: Modifications = new Map();
  const ecoute = (parts: ObservabilitySet) => {
    const recues = modificationsDe(parts, base.name);
    if (!STORES_PUBLIES.some((s) => recues.has(s))) return;
    fusionnerModifications(modifications, recues);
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
    prendreModifications: () => {
      const prises = modifications;
      modifications = new Map();
      return prises;
    },
    arreter: () => Dexie.on.storagemutated.unsubscribe(ecoute),
  };
}
