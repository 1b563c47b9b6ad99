// The LAN client's session: its token, account, structure and the tables held
// in memory, the change sender with its offline queue and replay, the refresh,
// and how a session ends. No React here: the shell subscribes to it.
import { nouvelUuid } from '../../core/crypto/aleatoire';
import type { Fiche } from '../../core/db/fiche';
import { structureEnUsage, type Structure } from '../../core/parametres/structure';
import type { Stockage } from '../../core/stockage';
import type { EntreeConflit } from '../../data/sync-comparaison';
import { TABLES_MODULES, CATALOGUE_MODULES } from '../../core/catalogue';
import type { Compte } from '../../core/compte';
import type { ApiClientLan, ReponseJson } from './api';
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
  | { type: 'upsert'; table: string; record: Fiche; base_version?: number }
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

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const texte = (v: unknown) => (typeof v === 'string' ? v : '');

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
    if (r.ok === true && estObjet(r.compte)) {
      this.changer({
        token,
        compte: r.compte as unknown as Compte,
        structure: structureEnUsage(r.structure),
        ...this.tablesRecues(estObjet(r.tables) ? r.tables : {}, []),
      });
      return;
    }
    ecrireJeton(this.d.session, null);
    this.changer({ message: texte(r.erreur) || this.e.message });
  }

  /** After a successful login answer: keep the session and load the data. */
  async ouvrir(token: string, compte: Record<string, unknown>, structure: unknown): Promise<void> {
    ecrireJeton(this.d.session, token);
    this.changer({ token, compte: compte as unknown as Compte, message: '', structure: structureEnUsage(structure) });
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
    if (r.revoque === true) {
      await this.terminer(texte(r.erreur) || MESSAGES_CLIENT.revoqueRafraichir, false);
      return;
    }
    if (r.ok !== true) {
      this.changer({ enLigne: false });
      return;
    }
    // An older answer that arrives after a newer one changes nothing.
    if (numero !== this.numeroRafraichissement) return;
    const partiel: Partial<EtatClient> = { enLigne: true, structure: structureEnUsage(r.structure) };
    if (estObjet(r.compte)) partiel.compte = r.compte as unknown as Compte;
    const inchangees =
      this.e.tables !== null &&
      typeof r.revision === 'number' &&
      this.origineTables?.revision === r.revision &&
      this.origineTables.file === this.e.file;
    if (estObjet(r.tables) && !inchangees) {
      Object.assign(partiel, this.tablesRecues(r.tables));
      this.origineTables = { revision: r.revision, file: this.e.file };
    }
    this.changer(partiel);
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

  private conflit(c: ChangementEnAttente, r: ReponseJson): EntreeConflit | null {
    if (c.type !== 'upsert' || !c.record || !estObjet(r.current)) return null;
    return { id: String(c.record.id), table: c.table, local: c.record, distant: r.current, source: 'wifi' };
  }

  /** The LAN change sender of the module screen. */
  async envoyer(demande: DemandeChangement): Promise<IssueEnvoi> {
    const token = this.e.token;
    if (!token) return { ok: false, message: MESSAGES_CLIENT.sansSession };
    const c: ChangementEnAttente =
      demande.type === 'upsert'
        ? {
            op_uuid: texte(demande.record.op_uuid) || nouvelUuid(),
            type: 'upsert',
            table: demande.table,
            record: demande.record,
            base_version: demande.base_version,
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
    const { compte_id: _auteur, ...envoi } = c;
    const r = await this.d.api.changer({ ...envoi, force: false }, token);
    if (r.revoque === true) {
      await this.terminer(texte(r.erreur) || MESSAGES_CLIENT.revoqueEnvoi, false);
      return { ok: false, message: texte(r.erreur) || MESSAGES_CLIENT.revoqueEnvoi };
    }
    if (r.horsLigne === true) {
      this.mettreEnFile(c);
      return { ok: true, horsLigne: true, record: c.record, message: MESSAGES_CLIENT.horsLigne };
    }
    if (r.conflit === true) {
      const entree = this.conflit(c, r);
      if (entree) {
        this.d.ajouterConflits([entree]);
        return { ok: false, conflit: true, message: MESSAGES_CLIENT.conflit };
      }
    }
    if (r.ok === true) {
      this.changer({ enLigne: true });
      await this.rafraichir();
      return { ok: true, record: estObjet(r.record) ? (r.record as Fiche) : c.record };
    }
    return { ok: false, message: texte(r.erreur) || MESSAGES_CLIENT.refus };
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
      const { compte_id: _auteur, ...envoi } = c;
      const r = await this.d.api.changer({ ...envoi, force: false }, token);
      if (r.revoque === true) {
        arret = 'revocation';
        messageRevocation = texte(r.erreur) || MESSAGES_CLIENT.revoqueRejeu;
        break;
      }
      if (r.horsLigne === true) {
        arret = 'reseau';
        break;
      }
      if (r.conflit === true) {
        const entree = this.conflit(c, r);
        if (entree) conflits.push(entree);
      }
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

  /** The periodic work and the banner's button: replay when changes wait, else refresh. One at a time. */
  synchroniser(): Promise<void> {
    if (!this.e.token || !this.e.compte) return Promise.resolve();
    if (this.synchronisation) return this.synchronisation;
    const aRejouer = changementsDuCompte(this.e.file, this.e.compte.id).length > 0;
    const travail = (aRejouer ? this.rejouer() : this.rafraichir()).finally(() => {
      this.synchronisation = null;
    });
    this.synchronisation = travail;
    return travail;
  }

  /**
   * Settles a LAN conflict: keeping the local version sends it as a forced
   * change; either way the record's queued changes are dropped and the data
   * refreshed. A forced change that cannot reach the host waits in the queue.
   */
  async resoudreConflit(entree: EntreeConflit, choix: 'local' | 'distant'): Promise<void> {
    this.changerFile(retirerChangementsFiche(this.e.file, entree.table, entree.id));
    const token = this.e.token;
    if (choix === 'local' && token) {
      const c: ChangementEnAttente = {
        op_uuid: nouvelUuid(),
        type: 'upsert',
        table: entree.table,
        record: entree.local as Fiche,
        base_version: Number(entree.distant.version_enregistrement) || 0,
        cree_le: this.maintenant(),
        compte_id: this.e.compte?.id,
      };
      const { compte_id: _auteur, ...envoi } = c;
      const r = await this.d.api.changer({ ...envoi, force: true }, token);
      if (r.revoque === true) {
        await this.terminer(texte(r.erreur) || MESSAGES_CLIENT.revoqueEnvoi, false);
        return;
      }
      if (r.horsLigne === true) this.mettreEnFile(c);
    }
    await this.rafraichir();
  }
}
