// The LAN client's offline queue (localStorage "zephal-wifi-offline-queue") and
// how queued changes are laid over the tables received from the main device.
// Pure: the storage is passed in.
import { typerFicheDeTable } from '../../core/catalogue/typage';
import type { Fiche } from '../../core/db/fiche';
import type { Stockage } from '../../core/stockage';

export const CLE_FILE_ATTENTE = 'zephal-wifi-offline-queue';

/** A change as sent to POST /api/wifi/mutate (without `force`), kept while the host cannot be reached. */
export interface ChangementEnAttente {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: Fiche;
  id?: string;
  base_version?: number;
  /**
   * The record as it was when the edit started (absent in queues of older versions): a 409 is then
   * merged field by field instead of asking about the whole record. Never sent to the host.
   */
  base?: Record<string, unknown>;
  cree_le: string;
  /** Fields where a conflict's choice kept this side's value over the host's: the main device says so. */
  remplace?: string[];
  /** The account that made the change: only its own session sends it (absent in queues of older versions). */
  compte_id?: string;
}

export type TablesClient = Record<string, Fiche[]>;

/** An unreadable or non-array value reads as an empty queue. */
export function lireFileAttente(stockage: Stockage | null): ChangementEnAttente[] {
  try {
    const texte = stockage?.getItem(CLE_FILE_ATTENTE);
    if (!texte) return [];
    const valeur: unknown = JSON.parse(texte);
    return Array.isArray(valeur)
      ? (valeur.filter((c) => typeof c === 'object' && c !== null) as ChangementEnAttente[])
      : [];
  } catch {
    return [];
  }
}

/** Write failures are ignored: the queue in memory stays the reference while the page lives. */
export function ecrireFileAttente(stockage: Stockage | null, file: readonly ChangementEnAttente[]): void {
  try {
    stockage?.setItem(CLE_FILE_ATTENTE, JSON.stringify(file));
  } catch {
    // Storage full or refused.
  }
}

/**
 * The changes a session may send and show: those its account made. A browser shared by several
 * collaborators keeps the others' changes for their authors' next login. A change without author was
 * queued by an earlier version, which had one queue for everybody: the next session sends it, as that
 * version would have, rather than keep it forever.
 */
export function changementsDuCompte(
  file: readonly ChangementEnAttente[],
  compteId: string | undefined,
): ChangementEnAttente[] {
  if (!compteId) return [];
  return file.filter((c) => c.compte_id === undefined || c.compte_id === compteId);
}

/** A change with the same `op_uuid` is replaced; the new one goes to the end. */
export function ajouterALaFile(
  file: readonly ChangementEnAttente[],
  changement: ChangementEnAttente,
): ChangementEnAttente[] {
  return [...file.filter((c) => c.op_uuid !== changement.op_uuid), changement];
}

/** Every queued change of one record (after a conflict was settled). */
export function retirerChangementsFiche(
  file: readonly ChangementEnAttente[],
  table: string,
  id: string,
): ChangementEnAttente[] {
  return file.filter((c) => !(c.table === table && (c.type === 'delete' ? c.id : c.record?.id) === id));
}

/** One change over the tables: an upsert replaces the record with its id or goes first; a delete removes it. */
export function appliquerChangement(tables: TablesClient, c: ChangementEnAttente): void {
  const liste = tables[c.table];
  if (!liste) return;
  if (c.type === 'upsert' && c.record) {
    const rang = liste.findIndex((f) => f.id === c.record!.id);
    if (rang >= 0) liste[rang] = c.record;
    else liste.unshift(c.record);
  } else if (c.type === 'delete') {
    tables[c.table] = liste.filter((f) => f.id !== c.id);
  }
}

/** Copies of the given module tables (empty when missing) with the queue laid over them, oldest first. */
export function tablesAvecFile(
  recues: Readonly<Record<string, unknown>>,
  nomsTables: readonly string[],
  file: readonly ChangementEnAttente[],
): TablesClient {
  const tables: TablesClient = {};
  for (const nom of nomsTables) {
    const recue = recues[nom];
    // Typed at intake like every record that enters this side: one odd value must not break the screens.
    tables[nom] = Array.isArray(recue)
      ? recue
          .filter((f): f is Fiche => typeof f === 'object' && f !== null && !Array.isArray(f))
          .map((f) => typerFicheDeTable(nom, f))
      : [];
  }
  for (const c of file) appliquerChangement(tables, c);
  return tables;
}

/** Records per module that are not training records. */
export function compterTables(
  tables: Readonly<TablesClient>,
  modules: ReadonlyArray<{ id: string; table: string }>,
): Record<string, number> {
  return Object.fromEntries(
    modules.map((m) => [m.id, (tables[m.table] ?? []).filter((f) => f.est_formation !== true).length]),
  );
}
