// The main device's control of its LAN host and the team state that outlives
// the team screen: server status, invitations in memory, the current
// invitation, the screen's message line. While sharing is active it runs a pull
// cycle as soon as the host says a collaborator's change waits, at once after
// any local write, and every 2 seconds as the fallback. No React here.
import { CLES_PARAMETRES, type BaseLocale } from '../../core/db';
import type { Structure } from '../../core/parametres/structure';
import { ACTIONS_JOURNAL, CIBLES_JOURNAL } from '../../core/journal/journal-actions';
import { ajouterJournal } from '../../core/journal/journal';
import { ecouterHote, EVENEMENTS_HOTE } from '../../core/hote';
import { INDICATIF_PAR_DEFAUT, indicatifWhatsApp } from '../collaborateurs';
import { lienInvitation, type Invitation } from '../invitations';
import { AVIS_MAX } from '../avis-remplacement';
import { lireInvitations } from '../operations-equipe';
import {
  arreterServeur,
  demarrerServeur,
  etatServeur,
  publierDelta,
  publierSnapshot,
  revoquerSession,
  statutParDefaut,
  tirerMutations,
  type SessionLan,
  type StatutServeur,
} from './commandes-lan';
import { CycleTirage, type IssueCycle } from './cycle-tirage';
import type { EntreeConflit } from '../../data/sync-comparaison';
import { suivreEcritures, type MarqueEcriture } from './marque-ecriture';
import { ConstructeurSnapshot } from './snapshot-lecture';

export const PERIODE_TIRAGE_MS = 2000;

export const MESSAGES_PARTAGE = {
  sansPont:
    "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
  arrete: 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
  actif: (url: string) =>
    `Partage Wi-Fi local actif sur ${url}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
  echec: (erreur: string) => `Impossible de basculer le serveur Wi-Fi local : ${erreur}`,
} as const;

export interface EtatPartage {
  statut: StatutServeur;
  invitations: readonly Invitation[];
  /** The last invitation created or renewed in this run, with its link on the host's address. */
  invitationCourante: Invitation | null;
  message: string;
  /** Increased whenever the stored accounts changed (the team screen reloads them). */
  versionComptes: number;
  /** Increased whenever collaborators' changes were applied (an open module list reloads). */
  versionFiches: number;
  /** Values this device saved that a collaborator replaced, said until the owner dismisses them. */
  avis: readonly string[];
}

export interface DependancesPartage {
  base: BaseLocale;
  pont(): boolean;
  /** The address the page itself is served from. */
  origine: string;
  utilisateur(): string;
  structure(): Structure;
  /** Accounts were written (from the host, or by the team screen). */
  surComptes(): void;
  /** Records were written by collaborators: recount. */
  surFiches(): void;
  /** A collaborator's change and this device's both changed the same fields. */
  ajouterConflits?(entrees: EntreeConflit[]): void;
  minuterie?: { setInterval(f: () => void, ms: number): unknown; clearInterval(id: unknown): void };
  /** Subscribes to the host's wake-up (a collaborator's change waits); returns the unsubscription. */
  ecouterReveil?: (rappel: () => void) => () => void;
}

const minuterieSysteme = {
  setInterval: (f: () => void, ms: number) => globalThis.setInterval(f, ms),
  clearInterval: (id: unknown) => globalThis.clearInterval(id as ReturnType<typeof setInterval>),
};

export class ControlePartage {
  private e: EtatPartage = {
    statut: statutParDefaut(),
    invitations: [],
    invitationCourante: null,
    message: '',
    versionComptes: 0,
    versionFiches: 0,
    avis: [],
  };
  private readonly abonnes = new Set<() => void>();
  private readonly marque: MarqueEcriture;
  private readonly cycleTirage: CycleTirage;
  private readonly constructeur: ConstructeurSnapshot;
  private minuteur: unknown = null;
  private arreterReveil: (() => void) | null = null;
  /** A cycle was asked for while one ran. */
  private rattrapage = false;
  /** "{dial code} " of the organisation's country as known at start-up, preset in the creation form. */
  indicatif = INDICATIF_PAR_DEFAUT;
  private readonly minuterie: NonNullable<DependancesPartage['minuterie']>;

  constructor(private readonly d: DependancesPartage) {
    this.minuterie = d.minuterie ?? minuterieSysteme;
    this.constructeur = new ConstructeurSnapshot(d.base);
    this.marque = suivreEcritures(d.base, () => {
      if (this.partageActif()) void this.cycle();
    });
    this.cycleTirage = new CycleTirage({
      base: d.base,
      marque: this.marque,
      tirer: tirerMutations,
      construireSnapshot: () => this.snapshot(),
      publier: publierSnapshot,
      construireDelta: (revision) => {
        this.constructeur.noter(this.marque.prendreModifications());
        return this.constructeur.delta(revision, this.e.invitations, this.d.structure());
      },
      publierDelta,
      surComptes: () => this.comptesModifies(),
      surInvitations: (invitations) => this.changer({ invitations }),
      surFichesAppliquees: () => {
        this.changer({ versionFiches: this.e.versionFiches + 1 });
        d.surFiches();
      },
      surConflits: (entrees) => d.ajouterConflits?.(entrees),
      surAvis: (avis) => this.changer({ avis: [...this.e.avis, ...avis].slice(-AVIS_MAX) }),
      surStatut: (sessions, revision, refus) => this.prendreStatut(sessions, revision, refus),
    });
  }

  get etat(): EtatPartage {
    return this.e;
  }

  abonner = (rappel: () => void): (() => void) => {
    this.abonnes.add(rappel);
    return () => this.abonnes.delete(rappel);
  };

  private changer(partiel: Partial<EtatPartage>): void {
    this.e = { ...this.e, ...partiel };
    for (const a of [...this.abonnes]) a();
  }

  effacerAvis(): void {
    if (this.e.avis.length > 0) this.changer({ avis: [] });
  }

  definirMessage(message: string): void {
    this.changer({ message });
  }

  partageActif(): boolean {
    return this.e.statut.actif && this.d.pont();
  }

  /** Base address of invitation links: the host's while sharing, else the page's own. */
  adresseBase(): string {
    return this.e.statut.actif && this.e.statut.url_base ? this.e.statut.url_base : this.d.origine;
  }

  /** At start-up: the stored invitations, and the host's state when it still runs (a page reload). */
  async demarrer(): Promise<void> {
    try {
      this.indicatif = indicatifWhatsApp((await this.d.base.parametres.get(CLES_PARAMETRES.STRUCTURE))?.valeur);
      this.changer({ invitations: await lireInvitations(this.d.base) });
    } catch {
      // No stored list: none in memory either.
    }
    if (this.d.pont()) this.appliquerStatut(await etatServeur());
  }

  arreter(): void {
    this.arreterMinuteur();
    this.marque.arreter();
  }

  private snapshot(): Promise<string> {
    this.constructeur.noter(this.marque.prendreModifications());
    return this.constructeur.texte(this.e.invitations, this.d.structure());
  }

  /** The team screen changed an account. */
  signalerComptes(): void {
    this.comptesModifies();
  }

  private comptesModifies(): void {
    this.changer({ versionComptes: this.e.versionComptes + 1 });
    this.d.surComptes();
  }

  private appliquerStatut(statut: StatutServeur): void {
    this.changer({ statut });
    if (this.partageActif()) this.demarrerMinuteur();
    else this.arreterMinuteur();
  }

  private prendreStatut(
    sessions: SessionLan[] | undefined,
    revision: number | undefined,
    refusMs: number | undefined,
  ): void {
    const actuel = this.e.statut;
    const nouvellesSessions = sessions ?? actuel.sessions;
    const nouvelleRevision = revision ?? actuel.revision;
    // Shown in whole minutes: the screen changes once a minute at most.
    const minutes = (ms: number) => Math.ceil(ms / 60_000);
    const nouveauRefus = refusMs ?? actuel.rejoindre_refuse_ms;
    // An idle cycle every 2 seconds must not re-render the screen for nothing.
    if (
      nouvelleRevision === actuel.revision &&
      minutes(nouveauRefus) === minutes(actuel.rejoindre_refuse_ms) &&
      JSON.stringify(nouvellesSessions) === JSON.stringify(actuel.sessions)
    )
      return;
    this.changer({
      statut: { ...actuel, sessions: nouvellesSessions, revision: nouvelleRevision, rejoindre_refuse_ms: nouveauRefus },
    });
  }

  private demarrerMinuteur(): void {
    if (this.minuteur !== null) return;
    this.minuteur = this.minuterie.setInterval(() => void this.cycle(), PERIODE_TIRAGE_MS);
    const ecouter = this.d.ecouterReveil ?? ((rappel) => ecouterHote(EVENEMENTS_HOTE.mutationsWifi, rappel));
    this.arreterReveil = ecouter(() => void this.cycle());
  }

  private arreterMinuteur(): void {
    if (this.minuteur === null) return;
    this.minuterie.clearInterval(this.minuteur);
    this.minuteur = null;
    this.arreterReveil?.();
    this.arreterReveil = null;
  }

  /**
   * One pull cycle, only while sharing is active on the desktop application.
   * Cycles never overlap; one asked for while another runs (a timer tick during
   * a long publication, a local write) runs once right after it, instead of a
   * collaborator's change waiting for the next tick.
   */
  async cycle(): Promise<IssueCycle | 'inactif'> {
    if (!this.partageActif()) return 'inactif';
    if (this.cycleTirage.enCours) {
      this.rattrapage = true;
      return 'occupe';
    }
    const issue = await this.cycleTirage.executer();
    if (this.rattrapage) {
      this.rattrapage = false;
      void this.cycle();
    }
    return issue;
  }

  /** A publication alone (new collaborator, new invitation), while sharing is active. */
  async publierMaintenant(): Promise<void> {
    if (this.partageActif()) await this.cycleTirage.publier();
  }

  /** The team screen's start/stop button. */
  async basculer(): Promise<void> {
    if (!this.d.pont()) {
      this.definirMessage(MESSAGES_PARTAGE.sansPont);
      return;
    }
    try {
      if (this.e.statut.actif) {
        const r = await arreterServeur();
        if (!r.ok) return this.definirMessage(MESSAGES_PARTAGE.echec(r.erreur));
        this.appliquerStatut(statutParDefaut());
        this.cycleTirage.prendreRevisionPubliee(null);
        await ajouterJournal(
          this.d.base,
          this.d.utilisateur(),
          ACTIONS_JOURNAL.ARRET_WIFI_LOCAL,
          CIBLES_JOURNAL.SERVEUR_LAN,
          'arrete',
        );
        this.definirMessage(MESSAGES_PARTAGE.arrete);
        return;
      }
      this.marque.effacer();
      const r = await demarrerServeur(await this.snapshot(), this.d.origine);
      if (!r.ok) {
        this.marque.marquer();
        return this.definirMessage(MESSAGES_PARTAGE.echec(r.erreur));
      }
      const statut = r.valeur;
      // The host applied our snapshot: the next publication is a delta on top of it.
      this.cycleTirage.prendreRevisionPubliee(statut.revision);
      const courante = this.e.invitationCourante;
      if (statut.url_base) {
        // Links made while sharing was off point at this window's own address: every one is rebuilt on the LAN address.
        const url = statut.url_base;
        this.changer({
          invitations: this.e.invitations.map((i) => ({ ...i, lien_local: lienInvitation(url, i.code) })),
          ...(courante ? { invitationCourante: { ...courante, lien_local: lienInvitation(url, courante.code) } } : {}),
        });
      }
      this.appliquerStatut(statut);
      await ajouterJournal(
        this.d.base,
        this.d.utilisateur(),
        ACTIONS_JOURNAL.DEMARRAGE_WIFI_LOCAL,
        statut.url_base,
        'actif',
      );
      this.definirMessage(MESSAGES_PARTAGE.actif(statut.url_base));
    } catch (erreur) {
      this.definirMessage(MESSAGES_PARTAGE.echec(erreur instanceof Error ? erreur.message : String(erreur)));
    }
  }

  /** After the team screen stored invitations (creation, renewal, verification). */
  prendreInvitations(invitations: Invitation[], courante?: Invitation): void {
    this.changer(courante ? { invitations, invitationCourante: courante } : { invitations });
  }

  /** After a revocation or reactivation: the host ends the sessions at once. */
  async apresBasculeCompte(): Promise<void> {
    this.comptesModifies();
    if (!this.partageActif()) return;
    await this.cycleTirage.publier();
    await this.cycle();
  }

  /** "Révoquer cet appareil": the host ends that session; the account stays active. */
  async revoquerAppareil(session: SessionLan): Promise<void> {
    const r = await revoquerSession(session.token);
    if (!r.ok) return this.definirMessage(r.erreur);
    const appareil = `${session.identifiant} (${session.device_label})`;
    await ajouterJournal(
      this.d.base,
      this.d.utilisateur(),
      ACTIONS_JOURNAL.REVOCATION_APPAREIL_WIFI,
      appareil,
      String(session.token ?? '').slice(0, 10),
    );
    const statut = this.e.statut;
    this.changer({
      statut: { ...statut, sessions: statut.sessions.filter((s) => s.token !== session.token) },
      message: `Appareil « ${appareil} » déconnecté et révoqué immédiatement.`,
    });
  }
}
