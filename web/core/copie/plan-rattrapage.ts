// What taking in the durable copy would change in this window's database, store by
// store, before anything is written. A record this window changed and has not yet
// handed to the copy is this user's own unsent change: the copy's version replaces
// it only when its version number is higher, and the plan names it so that the
// user confirms first. Any other record takes the copy's version unless this
// window's is newer: the copy holds everything this window acknowledged, then the
// other window's writes.

export interface CleEnregistrement {
  magasin: string;
  cle: string;
}

export interface PlanMagasin {
  /** The copy's records to store (new here, or a version that wins). */
  prises: Record<string, unknown>[];
  ajouts: number;
  remplacements: number;
  /** This window's unsent changes that the copy's newer version replaces. */
  ecrasees: string[];
  /** This window's unsent changes kept over a different record of the copy (then sent to it). */
  gardees: string[];
  /** Records the other window removed (its tombstones name them): removed here too. */
  suppressions: string[];
  /** Records only this window holds, already handed over once: sent to the copy again, never dropped. */
  renvois: Record<string, unknown>[];
}

export function versionDe(valeur: unknown): number {
  const v = (valeur as { version_enregistrement?: unknown } | null | undefined)?.version_enregistrement;
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

/** The same record on both sides, whatever the order of its fields. */
export function memeValeur(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ca = Object.keys(a);
  const cb = Object.keys(b);
  if (ca.length !== cb.length) return false;
  return ca.every(
    (c) => Object.hasOwn(b, c) && memeValeur((a as Record<string, unknown>)[c], (b as Record<string, unknown>)[c]),
  );
}

export interface SourcesMagasin {
  distants: readonly Record<string, unknown>[];
  /** `locaux[i]` is this window's record under the key of `distants[i]`, undefined when absent. */
  locaux: readonly unknown[];
  /** This window's records whose keys the copy lacks. */
  seulementIci: readonly Record<string, unknown>[];
  cleChemin: string;
  /** Keys this window wrote (or removed) and has not handed to the copy. */
  enAttente: ReadonlySet<string>;
  /** Keys the copy's tombstones name in this store. */
  supprimesAilleurs: ReadonlySet<string>;
}

export function planifierMagasin(s: SourcesMagasin): PlanMagasin {
  const { distants, locaux, cleChemin, enAttente } = s;
  const plan: PlanMagasin = {
    prises: [],
    ajouts: 0,
    remplacements: 0,
    ecrasees: [],
    gardees: [],
    suppressions: [],
    renvois: [],
  };
  for (const local of s.seulementIci) {
    const cle = String(local[cleChemin]);
    if (enAttente.has(cle)) continue;
    // The copy was made again without it (the other window's data only): sent again, unless removed there.
    if (s.supprimesAilleurs.has(cle)) plan.suppressions.push(cle);
    else plan.renvois.push(local);
  }
  distants.forEach((distant, i) => {
    const cle = String(distant[cleChemin]);
    const local = locaux[i];
    const attente = enAttente.has(cle);
    if (local === undefined) {
      // Removed here and not yet said to the copy: the removal stands and goes to the copy.
      if (attente) plan.gardees.push(cle);
      else {
        plan.prises.push(distant);
        plan.ajouts += 1;
      }
      return;
    }
    if (memeValeur(local, distant)) return;
    const copiePlusRecente = attente ? versionDe(distant) > versionDe(local) : versionDe(distant) >= versionDe(local);
    if (copiePlusRecente) {
      plan.prises.push(distant);
      plan.remplacements += 1;
      if (attente) plan.ecrasees.push(cle);
    } else if (attente) {
      plan.gardees.push(cle);
    }
  });
  return plan;
}

export interface ResumeRattrapage {
  ajouts: number;
  remplacements: number;
  suppressions: number;
  ecrasees: CleEnregistrement[];
  gardees: CleEnregistrement[];
}

/** Nothing of this window is replaced or removed: the copy's records can come in without asking. */
export function sansRisque(r: ResumeRattrapage): boolean {
  return r.remplacements === 0 && r.suppressions === 0 && r.ecrasees.length === 0 && r.gardees.length === 0;
}
