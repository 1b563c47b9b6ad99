// The record model shared by the five module tables, and deletion markers
// ("tombstones"). Pure: no database access here.
import { estObjet } from '../valeurs-lues';

/** The seven system fields of every record, never shown as form fields. */
export const CHAMPS_SYSTEME = [
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
] as const;

export type ChampSysteme = (typeof CHAMPS_SYSTEME)[number];

export interface ChampsSysteme {
  /** Random version-4 UUID, or "ex-{module id}-{n}" for example records. Never changes. */
  id: string;
  /** Identity of the last write applied; a write carrying the stored one is not applied again. */
  op_uuid: string;
  /** ISO 8601 UTC with milliseconds, set by the first write. */
  cree_le: string;
  /** ISO 8601 UTC with milliseconds, time of the last write. */
  modifie_le: string;
  /** 1 after the first write, + 1 for every applied write. */
  version_enregistrement: number;
  est_exemple: boolean;
  est_formation: boolean;
}

/** A record of a module table: business fields (keys of the catalogue, and any others kept as they are) and system fields. */
export type Fiche = ChampsSysteme & Record<string, unknown>;

const ensembleSysteme: ReadonlySet<string> = new Set(CHAMPS_SYSTEME);

export function estChampSysteme(cle: string): cle is ChampSysteme {
  return ensembleSysteme.has(cle);
}

/** A copy of the record without its system fields (for comparisons and exports). */
export function champsMetier(fiche: Record<string, unknown>): Record<string, unknown> {
  const copie: Record<string, unknown> = {};
  for (const [cle, valeur] of Object.entries(fiche)) if (!estChampSysteme(cle)) copie[cle] = valeur;
  return copie;
}

/** The marker of a deletion, exchanged in sync packages and LAN snapshots. */
export interface Tombstone {
  table: string;
  id: string;
  /** ISO 8601 UTC. */
  deleted_at: string;
  /** Identifier of the user who deleted. */
  deleted_by: string;
}

/** At most this many tombstones are kept, the youngest. */
export const TOMBSTONES_MAX = 2000;

/** Keys of the `meta` and `parametres` stores. */
export const CLES_META = {
  TOMBSTONES: 'tombstones_sync',
  INVITATIONS: 'invitations_equipe',
} as const;
export const CLES_PARAMETRES = {
  STRUCTURE: 'structure',
} as const;

export function cleTombstone(t: { table: unknown; id: unknown }): string {
  return `${String(t.table)}|${String(t.id)}`;
}

/**
 * Lays incoming tombstones over a list, one per (table, id): an existing pair
 * keeps its place and takes the incoming value, a new pair goes to the end.
 * Only the last `max` are kept. Entries that are not objects are dropped.
 */
export function fusionnerListesTombstones(
  existants: readonly unknown[],
  entrants: readonly unknown[],
  max: number = TOMBSTONES_MAX,
): Tombstone[] {
  const parCle = new Map<string, Tombstone>();
  for (const t of [...existants, ...entrants]) {
    if (estObjet(t)) parCle.set(cleTombstone(t as { table: unknown; id: unknown }), t as unknown as Tombstone);
  }
  const valeurs = [...parCle.values()];
  return valeurs.length > max ? valeurs.slice(valeurs.length - max) : valeurs;
}
