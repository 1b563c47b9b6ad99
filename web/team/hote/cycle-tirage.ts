// The main device's LAN pull cycle: take the changes collaborators made from
// the host, apply them to the local database as their authors, bring back the
// accounts and invitations the host changed, and publish a fresh snapshot.
//
// Pulled changes are no longer queued on the host, so the batch is written to
// `meta` before it is applied and each change leaves it in the same transaction
// that applies it; what is left (a failure part-way, a closed window) is
// retried first at the next cycle. A cycle with nothing new publishes nothing.
//
// A publication sends only what changed since the last one (a delta, on top of
// the revision that one produced) and falls back to the full snapshot when
// there is no last one (start, reload, a failure) or when the host refuses the
// delta because it did not receive that revision.
import { CLES_META, supprimerFiches, type BaseLocale, type LigneIdentifiee } from '../../core/db';
import { UTILISATEUR_LAN_PAR_DEFAUT } from '../../core/journal/journal-actions';
import { estTableModule } from '../../core/catalogue';
import { lireListeInvitations, type Invitation } from '../invitations';
import type { DocumentTirage, MutationLan, ResultatPublication, SessionLan } from './commandes-lan';
import { comptesAEcrire, fusionnerInvitations } from './fusion';
import { appliquerUpsertLan } from './fusion-mutation';
import type { EntreeConflit } from '../../data/sync-comparaison';
import type { MarqueEcriture } from './marque-ecriture';
import { estObjet } from '../../core/valeurs-lues';
import { avisRemplacement } from '../avis-remplacement';

export const CLE_LOT_EN_ATTENTE = 'mutations_lan_en_attente';

export interface DependancesCycle {
  base: BaseLocale;
  marque: MarqueEcriture;
  tirer(): Promise<DocumentTirage | null>;
  /** Builds the snapshot text from the database (and the invitations in memory). */
  construireSnapshot(): Promise<string>;
  publier(snapshotJson: string): Promise<ResultatPublication>;
  /** Builds the delta on top of the publication that produced `baseRevision`. */
  construireDelta(baseRevision: number): Promise<string>;
  publierDelta(deltaJson: string): Promise<ResultatPublication>;
  /** Accounts were written from the host: reload the lists that show them. */
  surComptes(): void;
  surInvitations(liste: Invitation[]): void;
  /** At least one change was applied: recount the records. */
  surFichesAppliquees(): void;
  /** Fields a collaborator and this device both changed: the owner chooses. */
  surConflits?(entrees: EntreeConflit[]): void;
  /** A collaborator kept his value over one this device saved: the owner is told. */
  surAvis?(avis: string[]): void;
  surStatut(sessions: SessionLan[] | undefined, revision: number | undefined, rejoindreRefuseMs?: number): void;
}

export type IssueCycle = 'occupe' | 'echec' | 'inchange' | 'publie' | 'en_attente';

const texte = (v: unknown) => (typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v));

export async function lireLotEnAttente(base: BaseLocale): Promise<MutationLan[]> {
  const ligne = await base.meta.get(CLE_LOT_EN_ATTENTE);
  return Array.isArray(ligne?.valeur) ? (ligne.valeur as MutationLan[]) : [];
}

async function ecrireLot(base: BaseLocale, lot: readonly MutationLan[]): Promise<void> {
  if (lot.length === 0) await base.meta.delete(CLE_LOT_EN_ATTENTE);
  else await base.meta.put({ cle: CLE_LOT_EN_ATTENTE, valeur: [...lot] });
}

/** The write a change asks for, or null when it is to be skipped (unknown type or table, no record). */
function ecriture(base: BaseLocale, m: MutationLan): (() => Promise<EntreeConflit | null>) | null {
  if (!estTableModule(m.table)) return null;
  const table = m.table;
  const auteur = texte(m.utilisateur) || UTILISATEUR_LAN_PAR_DEFAUT;
  if (m.type === 'upsert' && estObjet(m.record)) {
    // The record keeps its op_uuid: a change already stored is left as it is.
    const record = m.record;
    return () => appliquerUpsertLan(base, table, record, estObjet(m.base) ? m.base : null, auteur);
  }
  const id = texte(m.id);
  if (m.type === 'delete' && id !== '') return async () => (await supprimerFiches(base, table, [id], auteur), null);
  return null;
}

/** The notice a change gives when its author replaced values this device saved, or null. */
function avisDe(m: MutationLan): string | null {
  if (m.type !== 'upsert' || !estObjet(m.record) || !Array.isArray(m.remplace)) return null;
  const cles = m.remplace.filter((c): c is string => typeof c === 'string' && c !== '');
  if (cles.length === 0 || !estTableModule(m.table)) return null;
  return avisRemplacement(m.table, cles, m.record, texte(m.utilisateur) || UTILISATEUR_LAN_PAR_DEFAUT);
}

/**
 * Applies the batch in order, each change together with its removal from the
 * stored batch. Stops at the first failure; returns how many were applied and
 * whether the whole batch is done.
 */
export async function appliquerLot(
  base: BaseLocale,
  lot: readonly MutationLan[],
): Promise<{ appliquees: number; termine: boolean; conflits: EntreeConflit[]; avis: string[] }> {
  let appliquees = 0;
  const conflits: EntreeConflit[] = [];
  const avis: string[] = [];
  for (let i = 0; i < lot.length; i++) {
    const restant = lot.slice(i + 1);
    const ecrire = ecriture(base, lot[i]);
    const stores = ecrire ? [base.tableModule(lot[i].table as string), base.journal, base.meta] : [base.meta];
    try {
      const conflit = await base.transaction('rw', stores, async () => {
        const issue = ecrire ? await ecrire() : null;
        await ecrireLot(base, restant);
        return issue;
      });
      if (conflit) conflits.push(conflit);
    } catch {
      return { appliquees, termine: false, conflits, avis };
    }
    if (ecrire) appliquees++;
    const a = ecrire ? avisDe(lot[i]) : null;
    if (a) avis.push(a);
  }
  return { appliquees, termine: true, conflits, avis };
}

export class CycleTirage {
  private occupe = false;
  /** Whether a batch may be left in `meta` from an earlier cycle (unknown until read once). */
  private lotPossible = true;
  /** The host's revision after our last publication, the base of the next delta; null: publish in full. */
  private revisionPubliee: number | null = null;
  /** Publications one after the other, so that each delta starts where the previous one ended. */
  private publications: Promise<unknown> = Promise.resolve();

  constructor(private readonly d: DependancesCycle) {}

  get enCours(): boolean {
    return this.occupe;
  }

  /** One cycle; a cycle requested while another runs does nothing. */
  async executer(): Promise<IssueCycle> {
    if (this.occupe) return 'occupe';
    this.occupe = true;
    try {
      return await this.derouler();
    } catch {
      return 'echec';
    } finally {
      this.occupe = false;
    }
  }

  /** The host holds the snapshot that produced `revision` (a start), or nothing known (null). */
  prendreRevisionPubliee(revision: number | null): void {
    this.revisionPubliee = revision;
  }

  /** Publishes now, whatever the mark says; the mark is set again when it fails. */
  publier(): Promise<boolean> {
    const suite = this.publications.then(() => this.publierEnSuite());
    this.publications = suite;
    return suite;
  }

  private async publierEnSuite(): Promise<boolean> {
    const { marque } = this.d;
    marque.effacer();
    const base = this.revisionPubliee;
    // Until this one succeeds nothing is known of what the host holds.
    this.revisionPubliee = null;
    try {
      if (base !== null) {
        const r = await this.d.publierDelta(await this.d.construireDelta(base));
        if (r.ok) {
          this.revisionPubliee = r.revision;
          return true;
        }
      }
      const r = await this.d.publier(await this.d.construireSnapshot());
      if (r.ok) this.revisionPubliee = r.revision;
      else marque.marquer();
      return r.ok;
    } catch {
      marque.marquer();
      return false;
    }
  }

  private async derouler(): Promise<IssueCycle> {
    const { base } = this.d;
    const tirage = await this.d.tirer();
    if (!tirage) return 'echec';

    let lot = tirage.mutations;
    if (this.lotPossible) lot = [...(await lireLotEnAttente(base)), ...lot];
    let termine = true;
    if (lot.length > 0) {
      await ecrireLot(base, lot);
      this.lotPossible = true;
      const resultat = await appliquerLot(base, lot);
      termine = resultat.termine;
      if (resultat.appliquees > 0) this.d.surFichesAppliquees();
      if (resultat.conflits.length > 0) this.d.surConflits?.(resultat.conflits);
      if (resultat.avis.length > 0) this.d.surAvis?.(resultat.avis);
    }
    if (termine) this.lotPossible = false;

    const comptesMaj = tirage.comptes_maj && tirage.comptes_maj.length > 0 ? tirage.comptes_maj : null;
    if (comptesMaj) {
      await base.transaction('rw', base.comptes, async () => {
        const stockes = (await base.comptes.toArray()) as LigneIdentifiee[];
        await base.comptes.bulkPut(comptesAEcrire(comptesMaj, stockes));
      });
      this.d.surComptes();
    }
    if (tirage.invitations_maj) {
      const recues = tirage.invitations_maj;
      const liste = await base.transaction('rw', base.meta, async () => {
        const stockees = lireListeInvitations((await base.meta.get(CLES_META.INVITATIONS))?.valeur);
        // Nothing stored yet: the host's list is the only one.
        const fusion = stockees.length > 0 ? fusionnerInvitations(stockees, recues) : lireListeInvitations(recues);
        await base.meta.put({ cle: CLES_META.INVITATIONS, valeur: fusion });
        return fusion;
      });
      this.d.surInvitations(liste);
    }
    this.d.surStatut(tirage.sessions, tirage.revision, tirage.rejoindre_refuse_ms);

    // Changes still waiting would vanish from the host's copy: publish once they are in.
    if (!termine) return 'en_attente';
    const nouveau = lot.length > 0 || comptesMaj !== null || tirage.invitations_maj !== null || this.d.marque.sale;
    if (!nouveau) return 'inchange';
    return (await this.publier()) ? 'publie' : 'echec';
  }
}
