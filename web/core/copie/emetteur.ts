// Hands the outbox to the host in batches and keeps the durable copy level with
// the web view's database: acknowledged entries leave the outbox; a copy that
// fell behind (an older file, a new file after damage) receives everything again;
// a copy that moved ahead (the other window) is handed to `rattraper` (rattrapage.ts).
import Dexie from 'dexie';
import type { BaseLocale } from '../db/base-locale';
import { MAGASINS_DONNEES } from '../db/schema';
import { invoquerHote, type EtatCopieDurable, type EcritureCopie } from '../hote';

export const TAILLE_LOT = 500;
export const TAILLE_PAGE_REPRISE = 2000;
/** Retry pace while the host cannot write its copy. */
export const DELAI_NOUVEL_ESSAI_MS = 5000;

type Invoquer = typeof invoquerHote;

/** What the user is told about the copy. */
export type EtatEmetteur = { etat: 'a-jour' | 'en-attente' } | { etat: 'indisponible'; raison: string };

const CLE_ORIGINE = 'origine';
const CLE_REVISION = 'revision';

export async function lireCopieLocale(base: BaseLocale): Promise<{ origine: string; revision: number }> {
  return base.transaction('rw', base.copie, async () => {
    let origine = (await base.copie.get(CLE_ORIGINE))?.valeur as string | undefined;
    if (!origine) {
      origine = crypto.randomUUID();
      await base.copie.put({ cle: CLE_ORIGINE, valeur: origine });
    }
    const revision = Number((await base.copie.get(CLE_REVISION))?.valeur ?? 0);
    return { origine, revision };
  });
}

/** The web database's revision: its last write, acknowledged or still in the outbox. */
export async function revisionWeb(base: BaseLocale): Promise<number> {
  const derniere = await base.envois.orderBy(':id').last();
  const { revision } = await lireCopieLocale(base);
  return Math.max(derniere?.sequence ?? 0, revision);
}

/** Makes the next outbox entries follow `revision` (IndexedDB key generators only go up). */
export async function repartirApres(base: BaseLocale, revision: number): Promise<void> {
  await base.transaction('rw', base.envois, base.copie, async () => {
    const attente = await base.envois.toArray();
    await base.envois.clear();
    if (revision > 0) {
      await base.envois.add({ sequence: revision, magasin: '', cle: '', valeur: null });
      await base.envois.delete(revision);
    }
    for (const entree of attente) {
      const { sequence: _ancienne, ...reste } = entree;
      void _ancienne;
      await base.envois.add(reste);
    }
    await base.copie.put({ cle: CLE_REVISION, valeur: revision });
  });
}

export type DecisionDemarrage = 'recuperer' | 'reprendre' | 'rattraper' | 'envoyer' | 'indisponible';

/** What start-up does, from the web database's state and the copy's. */
export function deciderDemarrage(
  web: { vide: boolean; origine: string; revisionAccusee: number; revision: number },
  copie: EtatCopieDurable,
): DecisionDemarrage {
  if (!copie.disponible) return 'indisponible';
  if (web.vide) return (copie.comptages.comptes ?? 0) > 0 ? 'recuperer' : 'envoyer';
  if (copie.revision > web.revisionAccusee && (copie.origine !== web.origine || copie.revision > web.revision)) {
    return 'rattraper';
  }
  if (copie.enregistrements === 0 || copie.fichierEndommage !== undefined || copie.revision < web.revisionAccusee) {
    return 'reprendre';
  }
  return 'envoyer';
}

export class EmetteurCopie {
  private enCours: Promise<void> | null = null;
  private encore = false;
  private minuterie: ReturnType<typeof setTimeout> | undefined;
  private etatCourant: EtatEmetteur = { etat: 'en-attente' };
  /** Waiting for the user's choice about the other window's changes: nothing is sent meanwhile. */
  private suspendu = false;

  constructor(
    private readonly base: BaseLocale,
    private readonly surEtat: (etat: EtatEmetteur) => void = () => {},
    private readonly invoquer: Invoquer = invoquerHote,
    /**
     * Takes in a copy the other window moved ahead; true when sending may go on, false when the
     * user must choose first (sending then waits for a new start of the emitter).
     */
    private readonly rattraper: (revisionCopie: number) => Promise<boolean> = async () => false,
  ) {}

  get etat(): EtatEmetteur {
    return this.etatCourant;
  }

  /** Sends what waits, now or right after the send in progress. */
  signaler(): Promise<void> {
    if (this.suspendu) return Promise.resolve();
    if (this.enCours) {
      this.encore = true;
      return this.enCours;
    }
    this.enCours = (async () => {
      try {
        do {
          this.encore = false;
          await this.vider();
        } while (this.encore);
      } finally {
        this.enCours = null;
      }
    })();
    return this.enCours;
  }

  /** Follows every committed change of this database; returns the function that stops. */
  demarrer(): () => void {
    const surChangement = () => void this.signaler();
    Dexie.on.storagemutated.subscribe(surChangement);
    void this.signaler();
    return () => {
      Dexie.on.storagemutated.unsubscribe(surChangement);
      clearTimeout(this.minuterie);
    };
  }

  private changer(etat: EtatEmetteur) {
    this.etatCourant = etat;
    this.surEtat(etat);
  }

  private async vider(): Promise<void> {
    for (;;) {
      const lot = await this.base.envois.orderBy(':id').limit(TAILLE_LOT).toArray();
      if (lot.length === 0) {
        // Nothing to send says nothing of a copy found unwritable: ask the host again.
        if (this.etatCourant.etat === 'indisponible') {
          const etat = await this.invoquer('etat_copie_durable', {});
          if (!etat.ok || !etat.valeur.disponible) {
            this.indisponible(etat.ok && !etat.valeur.disponible ? etat.valeur.raison : this.etatCourant.raison);
            return;
          }
        }
        this.changer({ etat: 'a-jour' });
        return;
      }
      const { origine } = await lireCopieLocale(this.base);
      const reponse = await this.invoquer('consigner_ecritures', {
        lot: { origine, ecritures: lot as EcritureCopie[] },
      });
      if (!reponse.ok) {
        await this.reconcilier(lot[0].sequence ?? 0, reponse.erreur);
        return;
      }
      await this.accuser(reponse.valeur.revision);
    }
  }

  private async accuser(revision: number) {
    await this.base.transaction('rw', this.base.envois, this.base.copie, async () => {
      await this.base.envois.where(':id').belowOrEqual(revision).delete();
      await this.base.copie.put({ cle: CLE_REVISION, valeur: revision });
    });
  }

  private async reconcilier(premiere: number, erreur: string) {
    const etat = await this.invoquer('etat_copie_durable', {});
    if (!etat.ok || !etat.valeur.disponible) {
      this.indisponible(etat.ok && !etat.valeur.disponible ? etat.valeur.raison : erreur);
      return;
    }
    const { origine } = await lireCopieLocale(this.base);
    if (etat.valeur.origine && etat.valeur.origine !== origine && etat.valeur.revision >= premiere) {
      if (await this.rattraper(etat.valeur.revision)) this.encore = true;
      else this.suspendre();
    } else if (etat.valeur.revision < premiere - 1) {
      await reprendreCopie(this.base, this.invoquer);
      this.encore = true;
    } else {
      this.indisponible(erreur);
    }
  }

  /** Sending waits until `reprendre` (the user has not yet chosen about the other window's changes). */
  suspendre() {
    this.suspendu = true;
    clearTimeout(this.minuterie);
    this.changer({ etat: 'en-attente' });
  }

  reprendre(): Promise<void> {
    this.suspendu = false;
    return this.signaler();
  }

  /** The copy cannot be written (found so at start-up): said until the host can write it again. */
  indisponible(raison: string) {
    this.changer({ etat: 'indisponible', raison });
    clearTimeout(this.minuterie);
    this.minuterie = setTimeout(() => void this.signaler(), DELAI_NOUVEL_ESSAI_MS);
  }
}

/**
 * Sends the whole database again: read in one transaction with the outbox, so that the
 * copy ends exactly at the revision of what it received; swapped in at the end.
 */
export async function reprendreCopie(base: BaseLocale, invoquer: Invoquer = invoquerHote): Promise<void> {
  const magasins = MAGASINS_DONNEES;
  const { origine } = await lireCopieLocale(base);
  const { ecritures, revision } = await base.transaction('r', [...magasins, 'envois', 'copie'], async () => {
    const tout: EcritureCopie[] = [];
    for (const magasin of magasins) {
      const table = base.table(magasin);
      const cleChemin = table.schema.primKey.keyPath as string;
      for (const valeur of await table.toArray()) {
        tout.push({ magasin, cle: String((valeur as Record<string, unknown>)[cleChemin]), valeur });
      }
    }
    const derniere = await base.envois.orderBy(':id').last();
    const accusee = Number((await base.copie.get(CLE_REVISION))?.valeur ?? 0);
    return { ecritures: tout, revision: Math.max(derniere?.sequence ?? 0, accusee) };
  });
  const verifier = (r: { ok: boolean; erreur?: string }) => {
    if (!r.ok) throw new Error(r.erreur);
  };
  verifier(await invoquer('reprendre_copie_durable', { etape: 'commencer' }));
  for (let debut = 0; debut < ecritures.length; debut += TAILLE_PAGE_REPRISE) {
    verifier(
      await invoquer('reprendre_copie_durable', {
        etape: 'ajouter',
        ecritures: ecritures.slice(debut, debut + TAILLE_PAGE_REPRISE),
      }),
    );
  }
  verifier(await invoquer('reprendre_copie_durable', { etape: 'terminer', origine, revision }));
  await base.transaction('rw', base.envois, base.copie, async () => {
    await base.envois.where(':id').belowOrEqual(revision).delete();
    await base.copie.put({ cle: CLE_REVISION, valeur: revision });
  });
}

/** Reads a whole store of the copy (or of a restore point), page by page. */
export async function lireMagasinCopie(
  magasin: string,
  invoquer: Invoquer = invoquerHote,
  point?: string,
): Promise<Record<string, unknown>[]> {
  const valeurs: Record<string, unknown>[] = [];
  let apres = '';
  for (;;) {
    const page = await invoquer('lire_copie_durable', {
      magasin,
      apres,
      limite: TAILLE_PAGE_REPRISE,
      ...(point ? { point } : {}),
    });
    if (!page.ok) throw new Error(page.erreur);
    valeurs.push(...page.valeur.valeurs);
    if (page.valeur.suite === null) return valeurs;
    apres = page.valeur.suite;
  }
}
