// Sync packages between devices: the package document, its file name, the
// classification of received records against local ones, and the conflict
// entries that the conflict dialog settles. Pure: no database here.
import { typerFicheDeTable } from '../core/catalogue/typage';
import type { Fiche, Tombstone } from '../core/db/fiche';

export interface PaquetSync {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  /** Table name → records, in catalogue order, without training records. */
  tables: Record<string, Fiche[]>;
  tombstones: Tombstone[];
}

/** One conflict waiting for the user's choice. */
export interface EntreeConflit {
  table: string;
  id: string;
  /** This device's record (on a LAN client: the record it tried to write). */
  local: Record<string, unknown>;
  /** The package's record, or the host's current record of a 409 answer. */
  distant: Record<string, unknown>;
  source: 'paquet' | 'wifi';
}

export interface ClassementPaquet {
  ajoutes: Fiche[];
  remplaces: Fiche[];
  conflits: EntreeConflit[];
}

export const MESSAGE_PAQUET_INVALIDE = 'Fichier de synchronisation invalide.';

export function construirePaquet(
  tables: ReadonlyArray<readonly [string, readonly Fiche[]]>,
  tombstones: readonly Tombstone[],
  appareil: string,
  genereLe: Date,
): PaquetSync {
  const membres: Record<string, Fiche[]> = {};
  for (const [nom, fiches] of tables) membres[nom] = fiches.filter((f) => f.est_formation !== true);
  return {
    version_format: 1,
    appareil_emetteur: appareil,
    genere_le: genereLe.toISOString(),
    tables: membres,
    tombstones: [...tombstones],
  };
}

/** "sync-{prefix}-{ms}.json", the prefix in lower case. */
export const nomFichierPaquet = (prefixe: string, ms: number) => `sync-${prefixe.toLowerCase()}-${ms}.json`;

export const textePaquet = (paquet: PaquetSync) => JSON.stringify(paquet, null, 2);

/** A record's version, 0 when it has none that is a number. */
function version(fiche: Record<string, unknown>): number {
  const v = Number(fiche.version_enregistrement);
  return Number.isFinite(v) ? v : 0;
}

/** Same content once the write's time and identity are blanked, fields compared in stored order. */
export function memeContenu(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const texte = (f: Record<string, unknown>) => JSON.stringify({ ...f, modifie_le: '', op_uuid: '' });
  return texte(a) === texte(b);
}

export function comparerPaquet(locales: readonly Fiche[], recues: readonly unknown[], table: string): ClassementPaquet {
  const parId = new Map(locales.map((f) => [String(f.id), f]));
  const resultat: ClassementPaquet = { ajoutes: [], remplaces: [], conflits: [] };
  for (const r of recues) {
    if (typeof r !== 'object' || r === null || Array.isArray(r)) continue;
    // Typed at intake: the package may come from any device or editor.
    const recue = typerFicheDeTable(table, r as Fiche);
    const locale = parId.get(String(recue.id));
    if (!locale) resultat.ajoutes.push(recue);
    else if (version(recue) > version(locale)) resultat.remplaces.push(recue);
    else if (version(recue) === version(locale) && !memeContenu(locale, recue)) {
      resultat.conflits.push({ table, id: String(recue.id), local: locale, distant: recue, source: 'paquet' });
    }
  }
  return resultat;
}

export const messageExport = (tombstones: number, message: string) =>
  `Paquet de synchronisation exporté (incluant ${tombstones} suppression(s)). ${message}`;

export const messageImport = (n: { ajoutes: number; remplaces: number; supprimes: number; conflits: number }) =>
  `Synchronisation : ${n.ajoutes} ajouté(s), ${n.remplaces} mis à jour, ${n.supprimes} supprimé(s), ${n.conflits} conflit(s) à arbitrer.`;

/** A side's version for the dialog and the settlement: 1 when it has none. */
export function versionOuUn(fiche: Record<string, unknown>): number {
  const v = Number(fiche.version_enregistrement);
  return Number.isInteger(v) && v > 0 ? v : 1;
}

/** Settling keeps the chosen side one version above both. */
export const versionResolue = (e: Pick<EntreeConflit, 'local' | 'distant'>) =>
  Math.max(versionOuUn(e.local), versionOuUn(e.distant)) + 1;

const SYSTEME = new Set(['id', 'op_uuid', 'cree_le', 'modifie_le', 'version_enregistrement', 'est_exemple', 'est_formation']);

export interface LigneComparaison {
  cle: string;
  local: string;
  distant: string;
  differe: boolean;
}

function texteValeur(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return '—';
  return typeof valeur === 'object' ? JSON.stringify(valeur) : String(valeur);
}

/** One row per business field of either side: the local record's fields first, in their order. */
export function lignesComparaison(e: Pick<EntreeConflit, 'local' | 'distant'>): LigneComparaison[] {
  const cles = [...Object.keys(e.local), ...Object.keys(e.distant).filter((c) => !(c in e.local))];
  return cles
    .filter((cle) => !SYSTEME.has(cle))
    .map((cle) => {
      const local = texteValeur(e.local[cle]);
      const distant = texteValeur(e.distant[cle]);
      return { cle, local, distant, differe: local !== distant };
    });
}
