// Reads what a snapshot carries, in one read-only transaction so that the host
// never receives a mix of two states. With 2,000 records per module the
// snapshot is several megabytes: the builder keeps each record's JSON text and
// re-reads only the records written since the last build (the write watch
// names them). It also builds the delta: only what was written since the last
// build, which the host applies on top of the publication it last received, so
// that publishing one change costs one record, not the database.
import { CLES_META, CLES_PARAMETRES, lireTombstones, type BaseLocale, type Fiche } from '../../core/db';
import { IDENTITE_PRODUIT } from '../../core/identite';
import { structureEnUsage, type Structure } from '../../core/parametres/structure';
import { TABLES_MODULES } from '../../core/catalogue';
import { avecExpirationMs, lireListeInvitations, type Invitation } from '../invitations';
import { fusionnerModifications, type Modifications } from './marque-ecriture';

interface CacheTable {
  /** Record id → its JSON text, training records left out. */
  fiches: Map<string, string>;
  /** The table's JSON array, null when it must be joined again. */
  texte: string | null;
}

const estPubliee = (f: Fiche | undefined): f is Fiche => f !== undefined && f.est_formation !== true;

export class ConstructeurSnapshot {
  private readonly caches = new Map<string, CacheTable>();
  private aRelire = new Map<string, Set<string>>();
  /** Every store written since the last build, full or delta: what the next delta carries. */
  private depuisConstruction: Modifications = new Map();

  constructor(private readonly base: BaseLocale) {}

  /** Writes seen since the last build: their records are read again at the next one. */
  noter(modifications: Modifications): void {
    fusionnerModifications(this.depuisConstruction, modifications);
    for (const table of TABLES_MODULES) {
      const cles = modifications.get(table);
      if (!cles) continue;
      if (cles === 'tout') {
        this.caches.delete(table);
        this.aRelire.delete(table);
        continue;
      }
      if (!this.caches.has(table)) continue;
      const deja = this.aRelire.get(table) ?? new Set<string>();
      for (const c of cles) deja.add(c);
      this.aRelire.set(table, deja);
    }
  }

  /** Forgets everything: the next build reads every table. */
  oublier(): void {
    this.caches.clear();
    this.aRelire.clear();
    this.depuisConstruction = new Map();
  }

  async texte(invitationsEnMemoire: readonly Invitation[], structureCourante?: Structure): Promise<string> {
    const relire = this.aRelire;
    this.aRelire = new Map();
    this.depuisConstruction = new Map();
    const base = this.base;
    try {
      return await base.transaction(
        'r',
        [base.comptes, base.meta, base.parametres, ...base.tablesModules()],
        async () => {
          const [comptes, ligneInvitations, ligneStructure, tombstones, tables] = await Promise.all([
            base.comptes.toArray(),
            base.meta.get(CLES_META.INVITATIONS),
            base.parametres.get(CLES_PARAMETRES.STRUCTURE),
            lireTombstones(base),
            Promise.all(TABLES_MODULES.map((t) => this.texteTable(t, relire.get(t)))),
          ]);
          // The stored settings over the defaults; the ones in use when none are stored.
          const structure =
            ligneStructure === undefined && structureCourante
              ? structureCourante
              : structureEnUsage(ligneStructure?.valeur);
          // The stored list, else the list in memory.
          const invitations = Array.isArray(ligneInvitations?.valeur)
            ? lireListeInvitations(ligneInvitations.valeur)
            : [...invitationsEnMemoire];
          const J = JSON.stringify;
          return (
            `{"app_nom":${J(IDENTITE_PRODUIT.nom)},"app_version":${J(IDENTITE_PRODUIT.version)}` +
            `,"identifiant_paquet":${J(IDENTITE_PRODUIT.identifiantPaquet)},"structure":${J(structure)}` +
            `,"comptes":${J(comptes)},"invitations":${J(invitations.map(avecExpirationMs))}` +
            `,"tables":{${TABLES_MODULES.map((t, i) => `${J(t)}:${tables[i]}`).join(',')}}` +
            `,"tombstones":${J(tombstones)}}`
          );
        },
      );
    } catch (erreur) {
      this.oublier();
      throw erreur;
    }
  }

  /**
   * The delta on top of the publication that produced `baseRevision`: each
   * module record written since the last build (replaced, or removed when it is
   * gone or a training record), whole tables reported as a range, the accounts
   * when they were written, the tombstones when their list was, and the small
   * structure and invitations every time. The caller publishes the full
   * snapshot instead when the host refuses it.
   */
  async delta(
    baseRevision: number,
    invitationsEnMemoire: readonly Invitation[],
    structureCourante?: Structure,
  ): Promise<string> {
    const ecrits = this.depuisConstruction;
    this.depuisConstruction = new Map();
    this.aRelire = new Map();
    const base = this.base;
    const ecritsModules = TABLES_MODULES.filter((t) => ecrits.has(t));
    const cleMeta = ecrits.get('meta');
    const tombstonesEcrites = cleMeta === 'tout' || (cleMeta?.has(CLES_META.TOMBSTONES) ?? false);
    try {
      return await base.transaction(
        'r',
        [base.comptes, base.meta, base.parametres, ...ecritsModules.map((t) => base.tableModule(t))],
        async () => {
          const [comptes, ligneInvitations, ligneStructure, tombstones, parties] = await Promise.all([
            ecrits.has('comptes') ? base.comptes.toArray() : null,
            base.meta.get(CLES_META.INVITATIONS),
            base.parametres.get(CLES_PARAMETRES.STRUCTURE),
            tombstonesEcrites ? lireTombstones(base) : null,
            Promise.all(ecritsModules.map((t) => this.partieDelta(t, ecrits.get(t)!))),
          ]);
          const structure =
            ligneStructure === undefined && structureCourante
              ? structureCourante
              : structureEnUsage(ligneStructure?.valeur);
          const invitations = Array.isArray(ligneInvitations?.valeur)
            ? lireListeInvitations(ligneInvitations.valeur)
            : [...invitationsEnMemoire];
          const J = JSON.stringify;
          const morceaux = (cle: 'tables' | 'fiches' | 'supprimees') => {
            const presentes = parties.flatMap((p, i) =>
              p[cle] === undefined ? [] : [`${J(ecritsModules[i])}:${p[cle]}`],
            );
            return presentes.length > 0 ? `,${J(cle)}:{${presentes.join(',')}}` : '';
          };
          return (
            `{"base_revision":${baseRevision},"structure":${J(structure)}` +
            (comptes ? `,"comptes":${J(comptes)}` : '') +
            `,"invitations":${J(invitations.map(avecExpirationMs))}` +
            morceaux('tables') +
            morceaux('fiches') +
            morceaux('supprimees') +
            (tombstones ? `,"tombstones":${J(tombstones)}` : '') +
            '}'
          );
        },
      );
    } catch (erreur) {
      this.oublier();
      throw erreur;
    }
  }

  /** One table's part of a delta: the whole table for a range, else its written records. */
  private async partieDelta(
    table: string,
    ecrits: Set<string> | 'tout',
  ): Promise<{ tables?: string; fiches?: string; supprimees?: string }> {
    if (ecrits === 'tout') {
      this.caches.delete(table);
      return { tables: await this.texteTable(table, undefined) };
    }
    const ids = [...ecrits];
    const lues = await this.base.tableModule(table).bulkGet(ids);
    const cache = this.caches.get(table);
    const fiches: string[] = [];
    const supprimees: string[] = [];
    ids.forEach((id, i) => {
      const f = lues[i];
      if (estPubliee(f)) {
        const texte = JSON.stringify(f);
        fiches.push(texte);
        cache?.fiches.set(id, texte);
      } else {
        supprimees.push(JSON.stringify(id));
        cache?.fiches.delete(id);
      }
    });
    if (cache) cache.texte = null;
    return {
      fiches: fiches.length > 0 ? `[${fiches.join(',')}]` : undefined,
      supprimees: supprimees.length > 0 ? `[${supprimees.join(',')}]` : undefined,
    };
  }

  private async texteTable(table: string, relire: Set<string> | undefined): Promise<string> {
    const store = this.base.tableModule(table);
    let cache = this.caches.get(table);
    if (!cache) {
      const fiches = new Map<string, string>();
      for (const f of await store.toArray()) if (estPubliee(f)) fiches.set(String(f.id), JSON.stringify(f));
      cache = { fiches, texte: null };
      this.caches.set(table, cache);
    } else if (relire && relire.size > 0) {
      const ids = [...relire];
      const lues = await store.bulkGet(ids);
      ids.forEach((id, i) => {
        const f = lues[i];
        if (estPubliee(f)) cache!.fiches.set(id, JSON.stringify(f));
        else cache!.fiches.delete(id);
      });
      cache.texte = null;
    }
    cache.texte ??= `[${[...cache.fiches.values()].join(',')}]`;
    return cache.texte;
  }
}

/** A snapshot built from scratch. */
export function construireSnapshotJson(
  base: BaseLocale,
  invitationsEnMemoire: readonly Invitation[],
  structureCourante?: Structure,
): Promise<string> {
  return new ConstructeurSnapshot(base).texte(invitationsEnMemoire, structureCourante);
}
