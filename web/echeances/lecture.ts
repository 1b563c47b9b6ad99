// Reading the five module tables for the deadlines, in one read-only transaction.
import type { BaseLocale, Fiche } from '../core/db';
import { TABLES_MODULES } from '../core/catalogue';

export type TablesModules = Record<string, readonly Fiche[]>;

/** Every record of the five tables; training records are left to the rules, which skip them. */
export function lireTablesModules(base: BaseLocale): Promise<TablesModules> {
  return base.transaction('r', base.tablesModules(), async () => {
    const listes = await Promise.all(TABLES_MODULES.map((t) => base.tableModule(t).toArray()));
    return Object.fromEntries(TABLES_MODULES.map((t, i) => [t, listes[i]]));
  });
}
