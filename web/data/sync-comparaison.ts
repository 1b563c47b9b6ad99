// Sync packages between devices: the package document, its file name, the
// classification of received records against local ones, and the conflict
// entries that the conflict dialog settles. Pure: no database here.
import { typerFicheDeTable } from '../core/catalogue/typage';
import { estChampSysteme, type Fiche, type Tombstone } from '../core/db/fiche';
import {
  appliquerChoix,
  fusionnerTroisVoies,
  groupesDeTable,
  memesValeurs,
  type Cote,
  type GroupeChamps,
} from '../core/db/fusion-champs';

export interface PaquetSync {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  /** Table name → records, in catalogue order, without training records. */
  tables: Record<string, Fiche[]>;
  tombstones: Tombstone[];
  /**
   * Table name → record id → the record as this device last shared it with another one, for the
   * records changed since: the importing device merges them field by field. Older devices ignore it.
   */
  bases?: Record<string, Record<string, Fiche>>;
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
  /** The version both sides started from, when known. */
  base?: Record<string, unknown>;
  /**
   * With a base: the groups of fields changed on both sides, the only ones asked; the others are
   * merged. Without: the whole records are compared, as before bases travelled.
   */
  champs?: GroupeChamps[];
}

export interface ClassementPaquet {
  ajoutes: Fiche[];
  remplaces: Fiche[];
  /** Merged field by field (both sides had changes): written one version above both. */
  fusionnes: Fiche[];
  conflits: EntreeConflit[];
}

/** The identity of a write made on this device (a merged record). */
export type NouvelleEcriture = () => { op_uuid: string; modifie_le: string };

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

const estFiche = (v: unknown): v is Fiche => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The system fields of a record (its identity and versions), without its business fields. */
export function champsSysteme(fiche: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(fiche).filter(([cle]) => estChampSysteme(cle)));
}

/**
 * With a base, a received record is merged field by field whatever the versions: a change made on
 * either side since the base is kept, and only fields changed on both sides are asked.
 */
function classerAvecBase(
  resultat: ClassementPaquet,
  table: string,
  locale: Fiche,
  recue: Fiche,
  base: Fiche,
  nouvelleEcriture: NouvelleEcriture,
): void {
  const groupe = groupesDeTable(table);
  if (memesValeurs(locale, recue, groupe)) return;
  const fusion = fusionnerTroisVoies(base, locale, recue, groupe);
  if (fusion.conflits.length > 0) {
    resultat.conflits.push({
      table,
      id: String(recue.id),
      local: locale,
      distant: recue,
      source: 'paquet',
      base,
      champs: fusion.conflits,
    });
  } else if (fusion.prisDistant.length === 0) {
    // The received record is behind this one: nothing of it is new here.
  } else if (memesValeurs(fusion.valeurs, recue, groupe) && version(recue) > version(locale)) {
    resultat.remplaces.push(recue);
  } else {
    resultat.fusionnes.push({
      ...(champsSysteme(locale) as Fiche),
      ...fusion.valeurs,
      ...nouvelleEcriture(),
      version_enregistrement: Math.max(versionOuUn(locale), versionOuUn(recue)) + 1,
    });
  }
}

export function comparerPaquet(
  locales: readonly Fiche[],
  recues: readonly unknown[],
  table: string,
  bases: Readonly<Record<string, unknown>> = {},
  nouvelleEcriture: NouvelleEcriture = () => ({ op_uuid: '', modifie_le: '' }),
): ClassementPaquet {
  const parId = new Map(locales.map((f) => [String(f.id), f]));
  const resultat: ClassementPaquet = { ajoutes: [], remplaces: [], fusionnes: [], conflits: [] };
  for (const r of recues) {
    if (!estFiche(r)) continue;
    // Typed at intake: the package may come from any device or editor.
    const recue = typerFicheDeTable(table, r);
    const locale = parId.get(String(recue.id));
    const base = bases[String(recue.id)];
    if (!locale) resultat.ajoutes.push(recue);
    else if (estFiche(base))
      classerAvecBase(resultat, table, locale, recue, typerFicheDeTable(table, base), nouvelleEcriture);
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

const SYSTEME = new Set([
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
]);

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

/** An amount with its currency fields reads as one value: "65596 (100 EUR au taux 655.957)". */
function texteGroupe(fiche: Record<string, unknown>, cles: readonly string[], groupe: string): string {
  const principal = texteValeur(fiche[groupe]);
  const devise = fiche[`${groupe}_devise`];
  if (cles.length <= 1 || typeof devise !== 'string' || devise === '') return principal;
  const taux = fiche[`${groupe}_taux`];
  const detail = `${texteValeur(fiche[`${groupe}_origine`])} ${devise}${taux ? ` au taux ${String(taux)}` : ''}`;
  return `${principal} (${detail})`;
}

/**
 * With groups in conflict, one row per group; otherwise one row per business field of either
 * side, the local record's fields first, in their order.
 */
export function lignesComparaison(e: Pick<EntreeConflit, 'local' | 'distant' | 'champs'>): LigneComparaison[] {
  if (e.champs) {
    return e.champs.map((g) => ({
      cle: g.groupe,
      local: texteGroupe(e.local, g.cles, g.groupe),
      distant: texteGroupe(e.distant, g.cles, g.groupe),
      differe: true,
    }));
  }
  const cles = [...Object.keys(e.local), ...Object.keys(e.distant).filter((c) => !(c in e.local))];
  return cles
    .filter((cle) => !SYSTEME.has(cle))
    .map((cle) => {
      const local = texteValeur(e.local[cle]);
      const distant = texteValeur(e.distant[cle]);
      return { cle, local, distant, differe: local !== distant };
    });
}

/** A whole side, or a side per group of fields in conflict (a group left out keeps the local value). */
export type ChoixConflit = Cote | Readonly<Record<string, Cote>>;

/**
 * The record a choice gives, `local` being this side as it now stands. With a base the merge is
 * made again against it, so that a change applied here since the dialog opened is kept.
 */
export function ficheChoisie(
  e: EntreeConflit,
  local: Record<string, unknown>,
  choix: ChoixConflit,
): Record<string, unknown> {
  if (!e.base) return choix === 'distant' ? e.distant : local;
  const fusion = fusionnerTroisVoies(e.base, local, e.distant, groupesDeTable(e.table));
  const parGroupe =
    typeof choix === 'string' ? Object.fromEntries(fusion.conflits.map((g) => [g.groupe, choix])) : choix;
  return { ...champsSysteme(local), ...appliquerChoix(fusion, e.distant, parGroupe) };
}

/** Whether a choice takes anything from the other side. */
export const prendDistant = (choix: ChoixConflit) =>
  typeof choix === 'string' ? choix === 'distant' : Object.values(choix).includes('distant');

/**
 * With a base: the groups both sides changed where this side's value was kept, replacing the other
 * side's (whose author is told). Without a base nothing tells the two sides' changes apart: none.
 */
export function groupesImposes(e: EntreeConflit, choix: ChoixConflit): string[] {
  if (!e.base) return [];
  const fusion = fusionnerTroisVoies(e.base, e.local, e.distant, groupesDeTable(e.table));
  return fusion.conflits
    .filter((g) => (typeof choix === 'string' ? choix : choix[g.groupe]) === 'local')
    .map((g) => g.groupe);
}

/** With a base: the groups changed on one side only, merged without a question (for the dialog to say so). */
export function groupesFusionnes(e: EntreeConflit): string[] {
  if (!e.base) return [];
  const fusion = fusionnerTroisVoies(e.base, e.local, e.distant, groupesDeTable(e.table));
  return [...fusion.gardesLocal, ...fusion.prisDistant];
}
