// The two result shapes of the front end: errors are values, never thrown
// across a feature's boundary.

/** A value, or the French text of what went wrong (host bridge, LAN commands). */
export type Resultat<T> = { ok: true; valeur: T } | { ok: false; erreur: string };

/** A failed operation: the French message the screen shows. */
export interface Echec {
  ok: false;
  message: string;
}

/**
 * What a front-end operation (save, export, restore, invite…) reports: a message to show, and on
 * success what it produced.
 */
export type ResultatOperation<T extends object = object> = ({ ok: true; message: string } & T) | Echec;
