// The hash chain of the audit journal: each entry's hash covers its content
// and the previous entry's hash, so that editing, removing or reordering an
// entry breaks the chain from that entry on.

/** Link of the first entry, the same on every device. */
export const GENESE_JOURNAL = '031a2869c3a4d3c72d82ff4dd18a1fba39bf62adcdecef06dce142d6403953ed';

export interface EntreeJournal {
  id: string;
  /** ISO 8601 UTC with milliseconds and a trailing Z. */
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  hash_precedent: string;
  hash_courant: string;
}

export type ContenuChaine = Pick<
  EntreeJournal,
  'hash_precedent' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'
>;

/** The text that an entry's hash covers. "|" inside a value is not escaped. */
export function texteChaine(entree: ContenuChaine): string {
  return [
    entree.hash_precedent,
    entree.horodatage,
    entree.utilisateur,
    entree.action,
    entree.cible,
    entree.details,
  ].join('|');
}

export interface ResultatVerification {
  intact: boolean;
  total: number;
  /** Zero-based position of the first bad entry in journal order, when not intact. */
  anomalieIndex?: number;
  /** Chains side by side (two windows' journals merged), when more than one. */
  branches?: number;
}

/**
 * Digests computed at once: the platform's digest answers each call on its own
 * task, so awaiting them one by one costs a round trip per entry.
 */
const EMPREINTES_PAR_LOT = 1_024;

/**
 * Checks entries given in journal order (ascending `horodatage`, then `id`).
 * Each entry must match its own hash and link to the entry before it. When two
 * windows wrote apart and their journals were merged, their entries interleave
 * by time: an entry may then link to an earlier entry of its own branch (or to
 * the first link). Editing, removing (but the newest of a branch) or moving an
 * entry before the one it links to still breaks the check. Only the first
 * anomaly is reported.
 */
export async function verifierChaine(
  entrees: readonly EntreeJournal[],
  empreinte: (texte: string) => string | Promise<string>,
): Promise<ResultatVerification> {
  let attendu = GENESE_JOURNAL;
  // Hashes of the entries already checked, and those no later entry linked to yet: the branches' ends.
  const vues = new Set<string>([GENESE_JOURNAL]);
  const bouts = new Set<string>([GENESE_JOURNAL]);
  let branches = 1;
  for (let debut = 0; debut < entrees.length; debut += EMPREINTES_PAR_LOT) {
    const lot = entrees.slice(debut, debut + EMPREINTES_PAR_LOT);
    const empreintes = await Promise.all(lot.map((entree) => empreinte(texteChaine(entree))));
    for (let j = 0; j < lot.length; j++) {
      const entree = lot[j];
      const lien = entree.hash_precedent;
      if (empreintes[j] !== entree.hash_courant || (lien !== attendu && !vues.has(lien))) {
        return { intact: false, total: entrees.length, anomalieIndex: debut + j };
      }
      // A link to an entry that already has a follower opens a branch.
      if (!bouts.delete(lien)) branches++;
      vues.add(entree.hash_courant);
      bouts.add(entree.hash_courant);
      attendu = entree.hash_courant;
    }
  }
  return branches > 1 ? { intact: true, total: entrees.length, branches } : { intact: true, total: entrees.length };
}

/**
 * Time of a new entry: now, or 1 ms after the last entry when the clock has
 * not moved past it. Two appends in the same millisecond would otherwise sort
 * by their random ids and could come out in reverse order, which verification
 * would then report as tampering.
 */
export function horodatageSuivant(maintenant: Date, derniere: string | undefined): string {
  const precedent = derniere === undefined ? NaN : Date.parse(derniere);
  if (Number.isFinite(precedent) && maintenant.getTime() <= precedent) {
    return new Date(precedent + 1).toISOString();
  }
  return maintenant.toISOString();
}
