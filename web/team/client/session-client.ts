// The LAN client's session: its token, account, structure and the tables held
// in memory, the change sender with its offline queue and replay, the refresh,
// and how a session ends. No React here: the shell subscribes to it.
import { nouvelUuid } from '../../core/crypto/aleatoire';
import type { Fiche } from '../../core/db/fiche';
import { structureEnUsage, type Structure } from '../../core/parametres/structure';
import type { Stockage } from '../../core/stockage';
import { ficheChoisie, groupesImposes, type ChoixConflit, type EntreeConflit } from '../../data/sync-comparaison';
import { memesValeurs } from '../../core/db/fusion-champs';
import { TABLES_MODULES, CATALOGUE_MODULES } from '../../core/catalogue';
import type { Compte } from '../../core/compte';
import type { ApiClientLan } from './api';
import type { ReponseChangement } from './reponses-lan';
import type { DetectionClient } from './detection';
import {
  ajouterALaFile,
  appliquerChangement,
  compterTables,
  ecrireFileAttente,
  lireFileAttente,
  retirerChangementsFiche,
  tablesAvecFile,
  changementsDuCompte,
  type ChangementEnAttente,
  type TablesClient,
} from './file-attente';
import { texteOuVide } from '../../core/valeurs-lues';
import { AVIS_MAX } from '../avis-remplacement';
import {
  SAISIES_SUIVIES_MAX,
  changementFusionne,
  entreeConflit,
  saisieSuivie,
  verifierSaisies,
  type SaisieSuivie,
} from './fusion-client';

/** A change merged again after a 409 may meet another save: a few tries, then the dialog. */
const FUSIONS_MAX = 3;

export const CLE_JETON = 'zephal-wifi-secondary-token';

export const MESSAGES_CLIENT = {
  deconnexion: "Vous avez été déconnecté de l'équipe.",
  revoqueRafraichir: 'Votre session a été révoquée ou a expiré.',
  revoqueEnvoi: 'Session révoquée ou expirée par le Propriétaire.',
  revoqueRejeu: 'Session révoquée ou expirée.',
  sansSession: 'Session Wi-Fi non active.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  refus: "Action refusée par l'appareil maître.",
} as const;

/** What the module screen asks to send. */
export type DemandeChangement =
  | { type: 'upsert'; table: string; record: Fiche; base_version?: number; base?: Fiche }
  | { type: 'delete'; table: string; id: string };

export interface IssueEnvoi {
  ok: boolean;
  horsLigne?: boolean;
  conflit?: boolean;
  record?: Fiche;
  message?: string;
}

export interface EtatClient {
  detection: DetectionClient;
  token: string | null;
  compte: Compte | null;
  structure: Structure;
  /** Module tables of the last snapshot with the offline queue laid over them. */
  tables: TablesClient | null;
  comptages: Record<string, number>;
  enLigne: boolean;
  file: readonly ChangementEnAttente[];
  /** Shown on the join screen. */
  message: string;
  /** Values this collaborator saved that another change replaced, told at the refresh that saw it. */
  avis: readonly string[];
}

export interface DependancesClient {
  api: ApiClientLan;
  detection: DetectionClient;
  /** sessionStorage: the token lasts while the tab lives. */
  session: Stockage | null;
  /** localStorage: the offline queue survives the browser. */
  local: Stockage | null;
  ajouterConflits(entrees: EntreeConflit[]): void;
  maintenantIso?: () => string;
}

function lireJeton(s: Stockage | null): string | null {
  try {
    return s?.getItem(CLE_JETON) || null;
  } catch {
    return null;
  }
}

function ecrireJeton(s: Stockage | null, token: string | null): void {
  try {
    if (token) s?.setItem(CLE_JETON, token);
    else s?.removeItem(CLE_JETON);
  } catch {
    // Without stored token a reload asks for the login again.
  }
}

export class SessionClientLan {
  private e: EtatClient;
  private readonly abonnes = new Set<() => void>();
  private synchronisation: Promise<void> | null = null;
  private numeroRafraichissement = 0;
  /** Saves of this session not yet seen taken by the main device. */
  private suivies: SaisieSuivie[] = [];
  /** The revision and queue the tables in memory were built from: an unchanged snapshot keeps them. */
  private origineTables: { revision: unknown; file: readonly ChangementEnAttente[] } | null = null;

  constructor(private readonly d: DependancesClient) {
    this.e = {
      detection: d.detection,
      token: null,
      compte: null,
      structure: structureEnUsage(undefined),
      tables: null,
      comptages: {},
      enLigne: true,
      file: lireFileAttente(d.local),
      message: '',
      avis: [],
    };
  }

  get etat(): EtatClient {
    return this.e;
  }

  /** The requests of the join screen. */
  get api(): ApiClientLan {
    return this.d.api;
  }

  abonner = (rappel: () => void): (() => void) => {
    this.abonnes.add(rappel);
    return () => this.abonnes.delete(rappel);
  };

  private changer(partiel: Partial<EtatClient>): void {
    this.e = { ...this.e, ...partiel };
    for (const a of [...this.abonnes]) a();
  }

  private maintenant(): string {
    return this.d.maintenantIso?.() ?? new Date().toISOString();
  }

  private changerFile(file: ChangementEnAttente[]): void {
    ecrireFileAttente(this.d.local, file);
    this.changer({ file });
  }

  /** The tables received, with the queue laid over them, and their counts. */
  private tablesRecues(recues: Record<string, unknown>, file = this.e.file): Pick<EtatClient, 'tables' | 'comptages'> {
    const tables = tablesAvecFile(recues, TABLES_MODULES, changementsDuCompte(file, this.e.compte?.id));
    return { tables, comptages: compterTables(tables, CATALOGUE_MODULES) };
  }

  /** At start-up: a token kept by this tab is tried once. */
  async restaurer(): Promise<void> {
    const token = lireJeton(this.d.session);
    if (!token) return;
    const r = await this.d.api.snapshot(token);
    if (r.ok) {
      this.changer({
        token,
        compte: r.compte,
        structure: structureEnUsage(r.structure),
        ...this.tablesRecues(r.tables, []),
      });
      return;
    }
    ecrireJeton(this.d.session, null);
    this.changer({ message: r.erreur || this.e.message });
  }

  /** After a successful login answer: keep the session and load the data. */
  async ouvrir(token: string, compte: Compte, structure: unknown): Promise<void> {
    ecrireJeton(this.d.session, token);
    this.changer({ token, compte, message: '', structure: structureEnUsage(structure) });
    await this.rafraichir();
  }

  /** Ends the session; the offline queue stays for the next login in this browser. */
  async terminer(message: string, avecDeconnexion: boolean): Promise<void> {
    const token = this.e.token;
    ecrireJeton(this.d.session, null);
    this.changer({ token: null, compte: null, tables: null, comptages: {}, message });
    if (avecDeconnexion && token) await this.d.api.deconnecter(token);
  }

  async rafraichir(): Promise<void> {
    const token = this.e.token;
    if (!token) return;
    const numero = ++this.numeroRafraichissement;
    const r = await this.d.api.snapshot(token);
    if (this.e.token !== token) return;
    if (!r.ok) {
      if (r.revoque) await this.terminer(r.erreur || MESSAGES_CLIENT.revoqueRafraichir, false);
      else this.changer({ enLigne: false });
      return;
    }
    // An older answer that arrives after a newer one changes nothing.
    if (numero !== this.numeroRafraichissement) return;
    const partiel: Partial<EtatClient> = { enLigne: true, structure: structureEnUsage(r.structure), compte: r.compte };
    const inchangees =
      this.e.tables !== null &&
      r.revision !== null &&
      this.origineTables?.revision === r.revision &&
      this.origineTables.file === this.e.file;
    if (!inchangees) {
      const recues = this.tablesRecues(r.tables);
      Object.assign(partiel, recues);
      this.origineTables = { revision: r.revision, file: this.e.file };
      if (this.suivies.length > 0 && recues.tables) {
        const { restantes, avis } = verifierSaisies(this.suivies, recues.tables);
        this.suivies = restantes;
        if (avis.length > 0) partiel.avis = [...this.e.avis, ...avis].slice(-AVIS_MAX);
      }
    }
    this.changer(partiel);
  }

  /** The collaborator read the notices. */
  effacerAvis(): void {
    if (this.e.avis.length > 0) this.changer({ avis: [] });
  }

  private suivre(c: ChangementEnAttente, r: ReponseChangement): void {
    if (c.type !== 'upsert' || !c.record) return;
    const id = String(c.record.id);
    const suivie = r.ok && !r.idempotent ? saisieSuivie(c, r.record) : null;
    this.suivies = [...this.suivies.filter((s) => !(s.table === c.table && s.id === id)), ...(suivie ? [suivie] : [])];
    this.suivies = this.suivies.slice(-SAISIES_SUIVIES_MAX);
  }

  /**
   * Sends a change; a 409 over a change that has its base is merged with the host's record and sent
   * again when no field changed on both sides. Returns the last answer and the change it answered.
   */
  private async envoyerFusionne(
    c: ChangementEnAttente,
    token: string,
    force = false,
  ): Promise<{ r: ReponseChangement; c: ChangementEnAttente }> {
    let courant = c;
    for (let essai = 0; ; essai++) {
      const { compte_id: _auteur, base: _base, ...envoi } = courant;
      const r = await this.d.api.changer({ ...envoi, force }, token);
      const fusionne =
        !r.ok && r.motif === 'conflit' && essai < FUSIONS_MAX
          ? changementFusionne(courant, r.current, nouvelUuid())
          : null;
      if (!fusionne) {
        this.suivre(courant, r);
        return { r, c: courant };
      }
      courant = fusionne;
    }
  }

  /** The browser lost the network: said at once; the next successful request says the return. */
  signalerHorsLigne(): void {
    if (this.e.enLigne) this.changer({ enLigne: false });
  }

  /** Offline: the change waits in the queue and shows at once in the tables. */
  private mettreEnFile(c: ChangementEnAttente): void {
    const file = ajouterALaFile(this.e.file, c);
    ecrireFileAttente(this.d.local, file);
    let partiel: Partial<EtatClient> = { file, enLigne: false };
    if (this.e.tables) {
      const tables = Object.fromEntries(Object.entries(this.e.tables).map(([n, l]) => [n, [...l]]));
      appliquerChangement(tables, c);
      partiel = { ...partiel, tables, comptages: compterTables(tables, CATALOGUE_MODULES) };
    }
    this.changer(partiel);
  }

  private conflit(c: ChangementEnAttente, r: ReponseChangement): EntreeConflit | null {
    return !r.ok && r.motif === 'conflit' ? entreeConflit(c, r.current) : null;
  }

  /** The LAN change sender of the module screen. */
  async envoyer(demande: DemandeChangement): Promise<IssueEnvoi> {
    const token = this.e.token;
    if (!token) return { ok: false, message: MESSAGES_CLIENT.sansSession };
    const c: ChangementEnAttente =
      demande.type === 'upsert'
        ? {
            op_uuid: texteOuVide(demande.record.op_uuid) || nouvelUuid(),
            type: 'upsert',
            table: demande.table,
            record: demande.record,
            base_version: demande.base_version,
            base: demande.base,
            cree_le: this.maintenant(),
            compte_id: this.e.compte?.id,
          }
        : {
            op_uuid: nouvelUuid(),
            type: 'delete',
            table: demande.table,
            id: demande.id,
            cree_le: this.maintenant(),
            compte_id: this.e.compte?.id,
          };
    const { r, c: envoye } = await this.envoyerFusionne(c, token);
    if (r.ok) {
      this.changer({ enLigne: true });
      await this.rafraichir();
      return { ok: true, record: r.record ?? envoye.record };
    }
    if (r.motif === 'revoque') {
      await this.terminer(r.erreur || MESSAGES_CLIENT.revoqueEnvoi, false);
      return { ok: false, message: r.erreur || MESSAGES_CLIENT.revoqueEnvoi };
    }
    if (r.motif === 'horsLigne') {
      this.mettreEnFile(envoye);
      return { ok: true, horsLigne: true, record: envoye.record, message: MESSAGES_CLIENT.horsLigne };
    }
    const entree = this.conflit(envoye, r);
    if (entree) {
      this.d.ajouterConflits([entree]);
      return { ok: false, conflit: true, message: MESSAGES_CLIENT.conflit };
    }
    return { ok: false, message: r.erreur || MESSAGES_CLIENT.refus };
  }

  /** Sends the queued changes, oldest first. */
  async rejouer(): Promise<void> {
    const token = this.e.token;
    if (!token) return;
    const envoyes = new Set<string>();
    const conflits: EntreeConflit[] = [];
    let arret: 'reseau' | 'revocation' | null = null;
    let messageRevocation = '';
    // Only this account's changes go out under its token; the others wait for their authors.
    for (const c of changementsDuCompte(this.e.file, this.e.compte?.id)) {
      const { r, c: envoye } = await this.envoyerFusionne(c, token);
      if (!r.ok && r.motif === 'revoque') {
        arret = 'revocation';
        messageRevocation = r.erreur || MESSAGES_CLIENT.revoqueRejeu;
        break;
      }
      if (!r.ok && r.motif === 'horsLigne') {
        arret = 'reseau';
        break;
      }
      const entree = this.conflit(envoye, r);
      if (entree) conflits.push(entree);
      // Accepted, idempotent, refused or in conflict: handled, it leaves the queue.
      envoyes.add(c.op_uuid);
    }
    if (arret === 'revocation') {
      await this.terminer(messageRevocation, false);
      return;
    }
    // Changes queued while the replay ran stay behind the ones not sent.
    this.changerFile(this.e.file.filter((c) => !envoyes.has(c.op_uuid)));
    // The host answered: the device is online again, whatever the refresh below takes.
    if (envoyes.size > 0) this.changer({ enLigne: true });
    if (conflits.length > 0) this.d.ajouterConflits(conflits);
    if (arret === 'reseau') {
      this.changer({ enLigne: false });
      return;
    }
    await this.rafraichir();
  }

  /** The revision of the tables in memory (what a held request waits to change); null before any. */
  get revisionConnue(): number | null {
    const revision = this.origineTables?.revision;
    return typeof revision === 'number' ? revision : null;
  }

  /**
   * The periodic work and the banner's button: replay when changes wait, else refresh. One at a
   * time. `sansRafraichir`: the held request already brings changes, only a replay is due.
   */
  synchroniser(options: { sansRafraichir?: boolean } = {}): Promise<void> {
    if (!this.e.token || !this.e.compte) return Promise.resolve();
    if (this.synchronisation) return this.synchronisation;
    const aRejouer = changementsDuCompte(this.e.file, this.e.compte.id).length > 0;
    if (!aRejouer && options.sansRafraichir) return Promise.resolve();
    const travail = (aRejouer ? this.rejouer() : this.rafraichir()).finally(() => {
      this.synchronisation = null;
    });
    this.synchronisation = travail;
    return travail;
  }

  /**
   * Settles a LAN conflict: a choice that keeps anything of this side is sent
   * as a forced change (with a base, the fields merged without question go
   * with it); either way the record's queued changes are dropped and the data
   * refreshed. A forced change that cannot reach the host waits in the queue.
   */
  async resoudreConflit(entree: EntreeConflit, choix: ChoixConflit): Promise<void> {
    this.changerFile(retirerChangementsFiche(this.e.file, entree.table, entree.id));
    const token = this.e.token;
    const record = ficheChoisie(entree, entree.local, choix) as Fiche;
    // With a base, this side's changes merged without question go even when the other side wins the rest.
    const aEnvoyer = entree.base ? !memesValeurs(record, entree.distant) : choix !== 'distant';
    if (aEnvoyer && token) {
      const c: ChangementEnAttente = {
        op_uuid: nouvelUuid(),
        type: 'upsert',
        table: entree.table,
        record,
        base_version: Number(entree.distant.version_enregistrement) || 0,
        base: entree.distant,
        cree_le: this.maintenant(),
        compte_id: this.e.compte?.id,
      };
      const remplace = groupesImposes(entree, choix);
      if (remplace.length > 0) c.remplace = remplace;
      const { r } = await this.envoyerFusionne(c, token, true);
      if (!r.ok && r.motif === 'revoque') {
        await this.terminer(r.erreur || MESSAGES_CLIENT.revoqueEnvoi, false);
        return;
      }
      if (!r.ok && r.motif === 'horsLigne') this.mettreEnFile(c);
    }
    await this.rafraichir();
  }
}
