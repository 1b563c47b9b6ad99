// What a phone receives at its first join when the whole database is too large
// for its network: the records of trips not yet done (module 1 records that
// are neither done nor cancelled, with every record of the other modules that
// names their code) and every record written in the last 12 months. The rest
// stays on the main device, loaded on demand one trip at a time.
//
// "Written in the last 12 months" reads `modifie_le`: every write path sets
// it (the owner's forms, imports, a phone's change applied by the host), it is
// an ISO text compared without parsing, and it says what the team touched
// this year. Business dates are typed per module (departure, appointment,
// payment) and an upcoming trip is already kept by the active-trip rule.
// A record without `modifie_le` falls back to `cree_le`; with neither, its age
// is unknown and it is kept. Training records are never published.
import { MODULE_VOYAGES } from '../../core/catalogue/module1';
import type { Fiche } from '../../core/db/fiche';
import { indexerVoyages } from '../../core/catalogue/voyages-actifs';
import { texteOuNombre } from '../../core/valeurs-lues';

export const MOIS_RECENTS = 12;

/** The code under which records tied to no trip are asked for. */
export const SANS_VOYAGE = '';

export interface Tranche {
  /** What the first snapshot carries, per module table. */
  recentes: Record<string, Fiche[]>;
  /** What is left for on-demand loading, per module table. */
  anciennes: Record<string, Fiche[]>;
}

/** The ISO instant 12 calendar months before `maintenant`. */
export function limiteRecente(maintenant: Date): string {
  const limite = new Date(maintenant.getTime());
  limite.setUTCMonth(limite.getUTCMonth() - MOIS_RECENTS);
  return limite.toISOString();
}

function ecriteDepuis(fiche: Fiche, limite: string): boolean {
  const quand = texteOuNombre(fiche.modifie_le) || texteOuNombre(fiche.cree_le);
  return quand === '' || quand >= limite;
}

/** The trip a record belongs to: its `code_voyage` (module 1 records carry their own). */
export const codeVoyage = (fiche: Fiche): string => texteOuNombre(fiche.code_voyage);

/** Codes of the trips still being prepared (a code shared with a done trip stays active). */
export function codesActifs(voyages: readonly Fiche[]): Set<string> {
  const publies = voyages.filter((v) => v.est_formation !== true);
  return new Set(indexerVoyages(publies).actifs.keys());
}

/** Splits the module tables into what a first snapshot carries and what is left for later. */
export function trancher(tables: Readonly<Record<string, readonly Fiche[]>>, maintenant: Date): Tranche {
  const limite = limiteRecente(maintenant);
  const actifs = codesActifs(tables[MODULE_VOYAGES.table] ?? []);
  const recentes: Record<string, Fiche[]> = {};
  const anciennes: Record<string, Fiche[]> = {};
  for (const [table, fiches] of Object.entries(tables)) {
    const r: Fiche[] = [];
    const a: Fiche[] = [];
    for (const f of fiches) {
      if (f.est_formation === true) continue;
      const code = codeVoyage(f);
      if ((code !== '' && actifs.has(code)) || ecriteDepuis(f, limite)) r.push(f);
      else a.push(f);
    }
    recentes[table] = r;
    anciennes[table] = a;
  }
  return { recentes, anciennes };
}

/** The records of one older trip (or, under `SANS_VOYAGE`, of none), per module table. */
export function fichesDuVoyage(
  anciennes: Readonly<Record<string, readonly Fiche[]>>,
  code: string,
): Record<string, Fiche[]> {
  const cherche = code.trim();
  return Object.fromEntries(
    Object.entries(anciennes).map(([table, fiches]) => [table, fiches.filter((f) => codeVoyage(f) === cherche)]),
  );
}
