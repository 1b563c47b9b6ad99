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
}

/**
 * Digests computed at once: the platform's digest answers each call on its own
 * task, so awaiting them one by one costs a round trip per entry.
 */
const EMPREINTES_PAR_LOT = 1_024;

/**
 * Checks entries given in journal order (ascending `horodatage`, then `id`).
 * Only the first anomaly is reported: a link that does not match the previous
 * hash, or a content that no longer matches its own hash.
 */
export async function verifierChaine(
  entrees: readonly EntreeJournal[],
  empreinte: (texte: string) => string | Promise<string>,
): Promise<ResultatVerification> {
  let attendu = GENESE_JOURNAL;
  for (let debut = 0; debut < entrees.length; debut += EMPREINTES_PAR_LOT) {
    const lot = entrees.slice(debut, debut + EMPREINTES_PAR_LOT);
    const empreintes = await Promise.all(lot.map((entree) => empreinte(texteChaine(entree))));
    for (let j = 0; j < lot.length; j++) {
      const entree = lot[j];
      if (entree.hash_precedent !== attendu || empreintes[j] !== entree.hash_courant) {
        return { intact: false, total: entrees.length, anomalieIndex: debut + j };
      }
      attendu = entree.hash_courant;
    }
  }
  return { intact: true, total: entrees.length };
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
