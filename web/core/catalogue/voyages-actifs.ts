// Whether a trip is still being prepared, shared by the deadlines (which raise items only for such
// trips) and the LAN first-join slice (which sends their records to phones first).
import type { ValeursFiche } from './types';
import { texteOuNombre } from '../valeurs-lues';

/** Module 1's status of a trip that took place. */
export const STATUT_VOYAGE_EFFECTUE = 'Effectué';

/** Records typed by CSV import or by hand may carry "Annulé" or "Annulée": both are cancelled. */
export function estAnnulee(fiche: ValeursFiche): boolean {
  const statut = fiche.statut;
  // Most statuses do not start with an "a": they are ruled out without building a lower-cased copy.
  if (typeof statut !== 'string' || statut.length < 5) return false;
  const initiale = statut.trimStart()[0];
  return (initiale === 'A' || initiale === 'a') && statut.trim().slice(0, 5).toLowerCase() === 'annul';
}

/** A trip still being prepared: neither done nor cancelled. */
export const voyageActif = (voyage: ValeursFiche) =>
  texteOuNombre(voyage.statut) !== STATUT_VOYAGE_EFFECTUE && !estAnnulee(voyage);

export interface IndexVoyages {
  /** Active trips by code (the first one when a code repeats). */
  actifs: Map<string, ValeursFiche>;
  /** Codes of trips that are over or cancelled: their records no longer raise items. */
  termines: Set<string>;
}

export function indexerVoyages(voyages: readonly ValeursFiche[]): IndexVoyages {
  const actifs = new Map<string, ValeursFiche>();
  const termines = new Set<string>();
  for (const v of voyages) {
    const code = texteOuNombre(v.code_voyage);
    if (code === '') continue;
    if (!voyageActif(v)) termines.add(code);
    else if (!actifs.has(code)) actifs.set(code, v);
  }
  for (const code of actifs.keys()) termines.delete(code);
  return { actifs, termines };
}
