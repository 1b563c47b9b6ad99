// The desktop host's command bridge, typed once for every caller.
//
// Inside the desktop window the shell injects `window.__ZEPHAL_HOST__.invoke(commande, arguments)`,
// which resolves with the command's value or rejects with its French error text. A page served to a
// browser (LAN client, or the application previewed in a browser) has no bridge.
import type { Resultat } from './resultat';

/**
 * Each host command: the kind of each argument and of its result on success. The host's command table
 * declares the same (a test compares the two), and `CommandesHote` is derived from it.
 */
export const CONTRAT_HOTE = {
  enregistrer_fichier_local: {
    arguments: { dossierApp: 'texte', nomFichier: 'texte', contenuBase64: 'texte', ouvrirApres: 'booleen' },
    /** Full path of the written file. */
    resultat: 'texte',
  },
  ouvrir_url_externe: { arguments: { url: 'texte' }, resultat: 'rien' },
  /** The LAN documents come back as JSON text, parsed by the caller. */
  demarrer_serveur_wifi: { arguments: { port: 'port', snapshotJson: 'texte' }, resultat: 'texte' },
  arreter_serveur_wifi: { arguments: {}, resultat: 'rien' },
  etat_serveur_wifi: { arguments: {}, resultat: 'texte' },
  maj_snapshot_wifi: { arguments: { snapshotJson: 'texte' }, resultat: 'texte' },
  /** What changed since the last publication; refused (French text) when the host did not receive that one. */
  maj_delta_wifi: { arguments: { deltaJson: 'texte' }, resultat: 'texte' },
  tirer_mutations_wifi: { arguments: {}, resultat: 'texte' },
  revoquer_session_wifi: { arguments: { token: 'texte' }, resultat: 'rien' },
  /** The durable copy: where it is, whether it can be written, its revision and counts. */
  etat_copie_durable: { arguments: {}, resultat: 'objet' },
  /** Applies a batch of the outbox in one transaction; the revision acknowledged. */
  consigner_ecritures: { arguments: { lot: 'objet' }, resultat: 'objet' },
  /** A full resend: staged, then swapped in at `terminer`. */
  reprendre_copie_durable: { arguments: { etape: 'texte' }, resultat: 'objet?' },
  /** One page of a store of the copy (or of a restore point), in key order. */
  lire_copie_durable: {
    arguments: { magasin: 'texte', apres: 'texte', limite: 'entier', point: 'texte?' },
    resultat: 'objet',
  },
  /** A snapshot of the copy; a daily one is taken once a day only (null when it exists). */
  creer_point_restauration: { arguments: { motif: 'texte' }, resultat: 'objet?' },
  lister_points_restauration: { arguments: {}, resultat: 'objet' },
} as const satisfies Record<string, { arguments: Record<string, GenreContrat>; resultat: GenreContrat }>;

/** The kinds of values the bridge carries, as the host's table names them. */
export type GenreValeur = 'texte' | 'booleen' | 'port' | 'entier' | 'objet' | 'rien';
/** "texte?": an argument that may be missing, a result that may be null. */
export type GenreContrat = GenreValeur | `${GenreValeur}?`;

interface TypesDesGenres {
  texte: string;
  booleen: boolean;
  port: number;
  entier: number;
  objet: Record<string, unknown>;
  rien: null;
}

type Contrat = typeof CONTRAT_HOTE;
type Base<G> = G extends `${infer B}?` ? B : G;
type TypeDe<G> = Base<G> extends GenreValeur ? TypesDesGenres[Base<G>] : never;
type Facultatif<G> = G extends `${string}?` ? true : false;

type ArgumentsDerives<A> = {
  -readonly [K in keyof A as Facultatif<A[K]> extends true ? never : K]: TypeDe<A[K]>;
} & {
  -readonly [K in keyof A as Facultatif<A[K]> extends true ? K : never]?: TypeDe<A[K]>;
};
type ResultatDerive<G> = Facultatif<G> extends true ? TypeDe<G> | null : TypeDe<G>;

/** Where a command's documents have a shape of their own, it is written here over the kinds. */
interface TypesPrecis {
  etat_copie_durable: { resultat: EtatCopieDurable };
  consigner_ecritures: { arguments: { lot: LotEcritures }; resultat: { revision: number } };
  reprendre_copie_durable: {
    arguments:
      | { etape: 'commencer' }
      | { etape: 'ajouter'; ecritures: EcritureCopie[] }
      | { etape: 'terminer'; origine: string; revision: number };
    resultat: { revision: number } | null;
  };
  lire_copie_durable: { resultat: { valeurs: Record<string, unknown>[]; suite: string | null } };
  creer_point_restauration: {
    arguments: { motif: 'quotidien' | 'restauration' | 'securite' };
    resultat: PointRestauration | null;
  };
  lister_points_restauration: { resultat: { dossier: string; points: PointRestauration[] } };
}

type Derive<C extends keyof Contrat> = {
  arguments: ArgumentsDerives<Contrat[C]['arguments']>;
  resultat: ResultatDerive<Contrat[C]['resultat']>;
};

/** Each host command: its arguments as sent and its result on success. */
export type CommandesHote = {
  [C in keyof Contrat]: C extends keyof TypesPrecis
    ? Omit<Derive<C>, keyof TypesPrecis[C]> & TypesPrecis[C]
    : Derive<C>;
};

export interface EcritureCopie {
  sequence?: number;
  magasin: string;
  cle: string;
  valeur: Record<string, unknown> | null;
}

export interface LotEcritures {
  origine: string;
  ecritures: EcritureCopie[];
}

export type EtatCopieDurable =
  | { disponible: false; chemin: string; raison: string }
  | {
      disponible: true;
      chemin: string;
      revision: number;
      origine: string;
      derniereModification: string;
      enregistrements: number;
      comptages: Record<string, number>;
      tailleOctets: number;
      /** Name given to a damaged file found at start, renamed aside. */
      fichierEndommage?: string;
    };

export interface PointRestauration {
  nom: string;
  date: string;
  motif: string;
  enregistrements: number;
  tailleOctets: number;
}

export type CommandeHote = keyof CommandesHote;

/** The bridge as the shell exposes it. */
export interface PontHote {
  invoke(commande: string, argumentsCommande?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __ZEPHAL_HOST__?: PontHote;
  }
}

function pont(): PontHote | undefined {
  if (typeof window === 'undefined') return undefined;
  const candidat = window.__ZEPHAL_HOST__;
  return candidat && typeof candidat.invoke === 'function' ? candidat : undefined;
}

/** True inside the desktop application (the web view exposes the host's invoke function). */
export function hotePresent(): boolean {
  return pont() !== undefined;
}

/** The host's events, as the shell raises them in the page (`zephal-hote` window events). */
export const EVENEMENTS_HOTE = {
  /** A collaborator's change waits on the LAN host: pull now. */
  mutationsWifi: 'mutations_wifi',
} as const;
export type EvenementHote = (typeof EVENEMENTS_HOTE)[keyof typeof EVENEMENTS_HOTE];

const EVENEMENT_PAGE = 'zephal-hote';

/**
 * Calls `rappel` at each event `nom` of the host; returns the unsubscription. An event carries no
 * data and asks for nothing the page would not do anyway, so its origin needs no check.
 */
export function ecouterHote(nom: EvenementHote, rappel: () => void): () => void {
  if (typeof window === 'undefined' || typeof window.addEventListener !== 'function') return () => {};
  const ecouteur = (e: Event) => {
    if ((e as CustomEvent<unknown>).detail === nom) rappel();
  };
  window.addEventListener(EVENEMENT_PAGE, ecouteur);
  return () => window.removeEventListener(EVENEMENT_PAGE, ecouteur);
}

export type ResultatHote<T> = Resultat<T>;

/** The text a rejected call carries: the host's French message. */
export function texteErreur(erreur: unknown): string {
  if (erreur instanceof Error) return erreur.message;
  if (typeof erreur === 'string') return erreur;
  return String(erreur);
}

/**
 * Runs a host command. Never throws: a missing bridge or a rejected call comes back as
 * `{ ok: false, erreur }` with the French text.
 */
export async function invoquerHote<C extends CommandeHote>(
  commande: C,
  argumentsCommande: CommandesHote[C]['arguments'],
): Promise<ResultatHote<CommandesHote[C]['resultat']>> {
  const p = pont();
  if (!p) return { ok: false, erreur: "L'application de bureau n'est pas disponible." };
  try {
    const valeur = (await p.invoke(commande, argumentsCommande)) as CommandesHote[C]['resultat'];
    return { ok: true, valeur };
  } catch (erreur) {
    return { ok: false, erreur: texteErreur(erreur) };
  }
}
