// The LAN client's side of the field-by-field merge: a change refused with 409
// is merged with the host's current record against the record as it was when
// the edit started; only fields changed on both sides reach the conflict
// dialog. And the values this client saved are watched until the main device
// has taken them, so that the collaborator is told when one was replaced.
// Pure: the session calls these.
import { avisRemplacement } from '../avis-remplacement';
import { typerFicheDeTable } from '../../core/catalogue/typage';
import type { Fiche } from '../../core/db/fiche';
import { estObjet } from '../../core/valeurs-lues';
import { clesChangees, fusionnerTroisVoies, groupesDeTable } from '../../core/db/fusion-champs';
import { champsSysteme, type EntreeConflit } from '../../data/sync-comparaison';
import type { ChangementEnAttente, TablesClient } from './file-attente';

/** Saves watched at once: the oldest are forgotten past this. */
export const SAISIES_SUIVIES_MAX = 200;

const version = (f: Record<string, unknown>) => Number(f.version_enregistrement) || 0;

/** Compared as the main device stores values, so that a form's "2" and a stored 2 are one value. */
const fusionner = (
  table: string,
  base: Fiche | Record<string, unknown>,
  local: Fiche,
  distant: Record<string, unknown>,
) =>
  fusionnerTroisVoies(
    typerFicheDeTable(table, base),
    typerFicheDeTable(table, local),
    typerFicheDeTable(table, distant),
    groupesDeTable(table),
  );

/** The change merged over the host's current record, or null when a field changed on both sides (or without base). */
export function changementFusionne(
  c: ChangementEnAttente,
  current: unknown,
  opUuid: string,
): ChangementEnAttente | null {
  if (c.type !== 'upsert' || !c.record || !c.base || !estObjet(current)) return null;
  const fusion = fusionner(c.table, c.base, c.record, current);
  if (fusion.conflits.length > 0) return null;
  return {
    ...c,
    op_uuid: opUuid,
    record: { ...(champsSysteme(c.record) as Fiche), ...fusion.valeurs, op_uuid: opUuid },
    base_version: version(current),
    base: current,
  };
}

/** The conflict a 409 leaves: with a base, only the fields changed on both sides are asked. */
export function entreeConflit(c: ChangementEnAttente, current: unknown): EntreeConflit | null {
  if (c.type !== 'upsert' || !c.record || !estObjet(current)) return null;
  const entree: EntreeConflit = {
    id: String(c.record.id),
    table: c.table,
    local: c.record,
    distant: current,
    source: 'wifi',
  };
  if (!c.base) return entree;
  const champs = fusionner(c.table, c.base, c.record, current).conflits;
  return champs.length > 0 ? { ...entree, base: c.base, champs } : entree;
}

/** Values this client saved, watched until the main device's copy shows them or replaces them. */
export interface SaisieSuivie {
  table: string;
  id: string;
  /** The fields the change set and their values. */
  valeurs: Record<string, unknown>;
  /** The record's version as the host stored the change. */
  version: number;
}

/** A new record, or a change without its base, cannot have met another one: it is not watched. */
export function saisieSuivie(c: ChangementEnAttente, stocke: unknown): SaisieSuivie | null {
  if (c.type !== 'upsert' || !c.record || !c.base) return null;
  // Compared as the main device stores them, so that "3" and 3 are one value.
  const record = typerFicheDeTable(c.table, c.record);
  const cles = clesChangees(typerFicheDeTable(c.table, c.base), record);
  if (cles.length === 0) return null;
  return {
    table: c.table,
    id: String(record.id),
    valeurs: Object.fromEntries(cles.map((k) => [k, record[k]])),
    version: estObjet(stocke) ? version(stocke) : version(record),
  };
}

/**
 * Checks the watched saves against fresh tables: a save whose values all show is done once the
 * record moved on; a save with a value replaced gives a notice and is done; the others wait.
 */
export function verifierSaisies(
  suivies: readonly SaisieSuivie[],
  tables: Readonly<TablesClient>,
): { restantes: SaisieSuivie[]; avis: string[] } {
  const restantes: SaisieSuivie[] = [];
  const avis: string[] = [];
  for (const s of suivies) {
    const fiche = tables[s.table]?.find((f) => f.id === s.id);
    if (!fiche) continue;
    const remplacees = clesChangees(s.valeurs, fiche).filter((k) => k in s.valeurs);
    if (remplacees.length > 0) {
      avis.push(avisRemplacement(s.table, remplacees, fiche));
    } else if (version(fiche) === s.version) {
      restantes.push(s);
    }
  }
  return { restantes, avis };
}
