// The ordered catalogue of the five modules: the order of every menu, count,
// snapshot and package.
import type { DefinitionChamp, DefinitionModule, IdModule } from './types';
import { MODULE_VOYAGES } from './module1';
import { MODULE_VISA } from './module2';
import { MODULE_VOLS } from './module3';
import { MODULE_SANTE } from './module4';
import { MODULE_BUDGET } from './module5';

function figer<T>(valeur: T): T {
  if (valeur && typeof valeur === 'object' && !Object.isFrozen(valeur)) {
    Object.freeze(valeur);
    for (const enfant of Object.values(valeur)) figer(enfant);
  }
  return valeur;
}

/** The five module definitions, module1 to module5. Read-only. */
export const CATALOGUE_MODULES: readonly DefinitionModule[] = figer([
  MODULE_VOYAGES,
  MODULE_VISA,
  MODULE_VOLS,
  MODULE_SANTE,
  MODULE_BUDGET,
]);

/** The module tables, in catalogue order. */
export const TABLES_MODULES: readonly string[] = figer(CATALOGUE_MODULES.map((m) => m.table));

const parId = new Map<string, DefinitionModule>(CATALOGUE_MODULES.map((m) => [m.id, m]));
const parTable = new Map<string, DefinitionModule>(CATALOGUE_MODULES.map((m) => [m.table, m]));

/** The definition whose `id` is given ("module1" … "module5"), or undefined. */
export function moduleParId(id: string): DefinitionModule | undefined {
  return parId.get(id);
}

/** The definition whose `table` is given; a table outside the catalogue has none. */
export function moduleParTable(table: string): DefinitionModule | undefined {
  return parTable.get(table);
}

export function estTableModule(table: unknown): table is string {
  return typeof table === 'string' && parTable.has(table);
}

export function estIdModule(id: unknown): id is IdModule {
  return typeof id === 'string' && parId.has(id);
}

/** The field of a module with the given key, or undefined. */
export function champParCle(module: DefinitionModule, cle: string): DefinitionChamp | undefined {
  return module.champs.find((champ) => champ.cle === cle);
}
