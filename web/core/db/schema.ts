// Name and schema of the local database. The declaration of each module table
// is derived from the catalogue, never written by hand.
import { IDENTITE_PRODUIT } from '../identite';
import { CATALOGUE_MODULES } from '../catalogue';
import type { DefinitionModule } from '../catalogue/types';

/** "zephal_" followed by the package identifier with every non-alphanumeric ASCII character replaced by "_". */
export function nomBaseDepuisPaquet(identifiantPaquet: string): string {
  return `zephal_${identifiantPaquet.replace(/[^A-Za-z0-9]/g, '_')}`;
}

export const NOM_BASE = nomBaseDepuisPaquet(IDENTITE_PRODUIT.identifiantPaquet);

export const VERSION_SCHEMA = 1;

/**
 * Stores added after the first schema, each with the version that adds it. Dexie upgrades an older
 * database by creating them; nothing already stored changes.
 */
export const STORES_AJOUTES: ReadonlyArray<{ version: number; stores: Readonly<Record<string, string>> }> =
  Object.freeze([
    // Preparation templates written by the users (the starter templates are built in, never stored).
    { version: 2, stores: Object.freeze({ modeles_preparation: 'id, nom' }) },
    // The durable copy's outbox and its own state (below).
    { version: 3, stores: Object.freeze({ envois: '++sequence', copie: 'cle' }) },
  ]);

/** The version the database opens with: the highest of the additions. */
export const VERSION_SCHEMA_COURANTE = Math.max(VERSION_SCHEMA, ...STORES_AJOUTES.map((a) => a.version));

/** Indexes of every module table, before the first four list columns. */
const INDEX_FICHE = ['id', 'cree_le', 'est_exemple', 'est_formation'];

/** The Dexie index declaration of a module table. */
export function declarationTableModule(module: Pick<DefinitionModule, 'colonnes'>): string {
  const noms: string[] = [];
  for (const nom of [...INDEX_FICHE, ...module.colonnes.slice(0, 4)]) {
    if (nom && !noms.includes(nom)) noms.push(nom);
  }
  return noms.join(', ');
}

/** Stores of the database with their index declarations (the first name is the primary key). */
export const SCHEMA_BASE: Readonly<Record<string, string>> = Object.freeze({
  comptes: 'id, identifiant, role, actif',
  parametres: 'cle',
  journal: 'id, horodatage, action, cible',
  meta: 'cle',
  formation: 'id, apprenant_id, module_id, etat',
  ...Object.fromEntries(CATALOGUE_MODULES.map((m) => [m.table, declarationTableModule(m)])),
});

/**
 * The stores of the durable copy's own (version 3), kept out of backups, sync packages and the copy
 * itself: `envois` holds each committed write until the host acknowledges it, `copie` the database's
 * origin and the last revision acknowledged.
 */
export const MAGASINS_DE_LA_COPIE = Object.freeze(['envois', 'copie']);

/** The stores that hold the owner's data: every store but the copy's own. The durable copy keeps them all. */
export const MAGASINS_DONNEES: readonly string[] = Object.freeze(
  [...Object.keys(SCHEMA_BASE), ...STORES_AJOUTES.flatMap((a) => Object.keys(a.stores))].filter(
    (m) => !MAGASINS_DE_LA_COPIE.includes(m),
  ),
);
