// Types of the module catalogue: what a module, a field, an indicator and a
// record are. The catalogue is data; every generic screen and service reads it.

/** Types of a form field. */
export type TypeChamp =
  'texte' | 'textarea' | 'select' | 'statut' | 'date' | 'entier' | 'montant' | 'calcule' | 'reference';

/** A business value of a record as stored: text, number or nothing yet. */
export type ValeurChamp = string | number | boolean | null | undefined;

/** Field values of a record, keyed by field key (business and system fields alike). */
export type ValeursFiche = Record<string, unknown>;

/** Initial value of a field in a new record. */
export type GenerateurAuto =
  /** "{prefixe}-{année}-{last four digits of the time in ms}". */
  | { readonly genre: 'code'; readonly prefixe: string }
  /** Today's local date "JJ/MM/AAAA". */
  | { readonly genre: 'date_du_jour' };

/** Formula of a computed field: a function of the record's other fields. */
export type FormuleChamp = (valeurs: ValeursFiche) => number;

export interface DefinitionChamp {
  readonly cle: string;
  readonly libelle: string;
  readonly type: TypeChamp;
  /** A value is required to save. */
  readonly obligatoire?: boolean;
  /** A short value: the field may share a row. */
  readonly court?: boolean;
  /** Choices of a "select" or "statut" field, in display order. */
  readonly options?: readonly string[];
  /** A new record's value of a "select" or "statut" field when it is not the first option. */
  readonly initiale?: string;
  /** For a "reference" field: the table of the module whose records it names. */
  readonly reference?: string;
  readonly auto?: GenerateurAuto;
  /** For a "calcule" field. */
  readonly calcule?: FormuleChamp;
  /** For the end date of a pair: the start date it may not precede, and the message when it does. */
  readonly pasAvant?: { readonly cle: string; readonly message: string };
}

/** An indicator's formula receives the records chosen by the module screen. */
export type FormuleIndicateur = (fiches: readonly ValeursFiche[]) => number;

export interface DefinitionIndicateur {
  readonly libelle: string;
  /** True: shown with `formaterMontant` in the organisation's currency. */
  readonly estMontant?: boolean;
  readonly formule: FormuleIndicateur;
}

export interface DefinitionDocument {
  readonly id: string;
  readonly nom: string;
  readonly format: 'A4';
  readonly signable: boolean;
}

export type SensTri = 'asc' | 'desc';

export interface TriDefaut {
  readonly colonne: string;
  readonly sens: SensTri;
}

/** Example record: business fields only, computed fields left out. */
export type ExempleFiche = Readonly<Record<string, string | number>>;

export type IdModule = 'module1' | 'module2' | 'module3' | 'module4' | 'module5';

export interface DefinitionModule {
  readonly id: IdModule;
  readonly nom: string;
  readonly nomCourt: string;
  readonly icone: string;
  /** Store name in the database; key of the module's records in snapshots and packages. */
  readonly table: string;
  /** The name of one record. */
  readonly objetCentral: string;
  readonly champs: readonly DefinitionChamp[];
  /** List columns: the first six are shown, the first four indexed, the first is the reference. */
  readonly colonnes: readonly string[];
  readonly triDefaut: TriDefaut;
  readonly indicateurs: readonly DefinitionIndicateur[];
  readonly documents: readonly DefinitionDocument[];
  readonly parametres: readonly unknown[];
  readonly exemples: readonly ExempleFiche[];
}
