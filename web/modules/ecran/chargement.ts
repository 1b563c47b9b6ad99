// Loading the records of a module and of the modules its reference fields
// name: from the local database, or on a LAN client from the last snapshot.
import type { BaseLocale, Fiche } from '../../core/db';
import type { DefinitionModule } from '../../core/catalogue/types';
import { ordonnerParModification } from '../liste/tri';

/** The module tables of the last snapshot, by table name (LAN client only). */
export type TablesLan = Readonly<Record<string, readonly Fiche[]>>;

export interface SourceFiches {
  base: BaseLocale;
  formation: boolean;
  clientLan: boolean;
  tablesLan?: TablesLan;
}

export interface FichesChargees {
  fiches: Fiche[];
  /** Records of each table named by a reference field. */
  references: Record<string, Fiche[]>;
}

/** Tables named by the module's reference fields, each once. */
export function tablesReferencees(module: Pick<DefinitionModule, 'champs'>): string[] {
  return [
    ...new Set(module.champs.filter((c) => c.type === 'reference' && c.reference).map((c) => c.reference as string)),
  ];
}

const estFormation = (f: Fiche) => f.est_formation === true;

async function lireTable(source: SourceFiches, table: string): Promise<Fiche[]> {
  if (source.clientLan && !source.formation) {
    return (source.tablesLan?.[table] ?? []).filter((f) => !estFormation(f));
  }
  const toutes = await source.base.tableModule(table).toArray();
  return toutes.filter((f) => estFormation(f) === source.formation);
}

/**
 * The module's records, most recently modified first, and its reference
 * lists. Rejects when the module's own table cannot be read; a reference table
 * that cannot be read gives an empty list.
 */
export async function chargerFiches(
  source: SourceFiches,
  module: Pick<DefinitionModule, 'champs' | 'table'>,
): Promise<FichesChargees> {
  const [fiches, ...listes] = await Promise.all([
    lireTable(source, module.table),
    ...tablesReferencees(module).map((table) => lireTable(source, table).catch(() => [] as Fiche[])),
  ]);
  const references: Record<string, Fiche[]> = {};
  tablesReferencees(module).forEach((table, i) => {
    references[table] = ordonnerParModification(listes[i]);
  });
  return { fiches: ordonnerParModification(fiches), references };
}
