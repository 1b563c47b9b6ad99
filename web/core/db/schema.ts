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
