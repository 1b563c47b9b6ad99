// The local database: one Dexie class, schema version 1. Every record write
// goes through `enregistrerFiche` / `supprimerFiches`.
import Dexie, { type DexieOptions, type Table } from 'dexie';
import { TABLES_MODULES, estTableModule } from '../catalogue';
import type { EntreeJournal } from '../journal/journal-chaine';
import type { Fiche } from './fiche';
import { NOM_BASE, SCHEMA_BASE, STORES_AJOUTES, VERSION_SCHEMA } from './schema';
import { hotePresent } from '../hote';
import { installerEnvois, type EntreeEnvoi } from '../copie/envois';

/** A row of the key/value stores `parametres` and `meta`. */
export interface LigneCleValeur<V = unknown> {
  cle: string;
  valeur: V;
}

/** A row of a store keyed by `id` whose shape another part of the application owns (accounts, training results). */
export type LigneIdentifiee = { id: string } & Record<string, unknown>;

export interface OptionsBaseLocale extends DexieOptions {
  /** Database name; the product's name by default (tests give their own). */
  nom?: string;
  /** Whether writes are recorded for the host's durable copy; by default when the host is present. */
  copieDurable?: boolean;
}

export class BaseLocale extends Dexie {
  comptes!: Table<LigneIdentifiee, string>;
  parametres!: Table<LigneCleValeur, string>;
  journal!: Table<EntreeJournal, string>;
  meta!: Table<LigneCleValeur, string>;
  formation!: Table<LigneIdentifiee, string>;
  /** Preparation templates; their shape is owned by the templates feature. */
  modeles_preparation!: Table<LigneIdentifiee, string>;
  /** The durable copy's outbox and state. */
  envois!: Table<EntreeEnvoi, number>;
  copie!: Table<LigneCleValeur, string>;

  constructor(options: OptionsBaseLocale = {}) {
    const { nom, copieDurable, ...dexie } = options;
    super(nom ?? NOM_BASE, dexie);
    this.version(VERSION_SCHEMA).stores({ ...SCHEMA_BASE });
    // Additive: the stores of earlier versions keep their data.
    for (const ajout of STORES_AJOUTES) this.version(ajout.version).stores({ ...ajout.stores });
    installerEnvois(this, () => copieDurable ?? hotePresent());
  }

  /** The store of a module table; a table outside the catalogue is refused. */
  tableModule(table: string): Table<Fiche, string> {
    if (!estTableModule(table)) throw new Error(`Table inconnue : ${String(table)}.`);
    return this.table(table);
  }

  /** The five module stores, in catalogue order. */
  tablesModules(): Table<Fiche, string>[] {
    return TABLES_MODULES.map((table) => this.table(table));
  }
}

let baseApplication: BaseLocale | undefined;

/** The application's database, created on first use. */
export function obtenirBaseLocale(): BaseLocale {
  baseApplication ??= new BaseLocale();
  return baseApplication;
}

/** A French message for a failed database operation (the operation changed nothing). */
export function messageErreurBase(erreur: unknown): string {
  const nom = (erreur as { name?: string } | null)?.name ?? '';
  const interne = (erreur as { inner?: { name?: string } } | null)?.inner?.name ?? '';
  if (nom === 'QuotaExceededError' || interne === 'QuotaExceededError') {
    return "Espace de stockage insuffisant : l'opération n'a pas été enregistrée.";
  }
  if (nom === 'DatabaseClosedError' || nom === 'OpenFailedError' || nom === 'VersionError' || nom === 'BlockedError') {
    return "La base de données locale n'est pas disponible (fermée ou ouverte ailleurs) : l'opération n'a pas été enregistrée.";
  }
  if (erreur instanceof Error && erreur.message.startsWith('Table inconnue')) return erreur.message;
  return "Erreur de la base de données locale : l'opération n'a pas été enregistrée.";
}
