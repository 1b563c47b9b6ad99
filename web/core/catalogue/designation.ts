// How a record is named to people: its module's object and its reference code ("Projet de voyage
// VIZ-2026-001"), never the internal id that the database and the journal use.
import { texteSur } from './typage';
import type { DefinitionModule, ValeursFiche } from './types';

/** "{object} {reference}", or "{object} sans référence" when the record has none. */
export function designationFiche(
  module: Pick<DefinitionModule, 'objetCentral' | 'colonnes'>,
  fiche: ValeursFiche | undefined,
): string {
  const reference = fiche ? texteSur(fiche[module.colonnes[0]]).trim() : '';
  return reference ? `${module.objetCentral} ${reference}` : `${module.objetCentral} sans référence`;
}

/** A journal target "{table}:{id}" as people read it; a record no longer stored is said to be deleted. */
export function designationCible(
  cible: string,
  moduleDeTable: (table: string) => Pick<DefinitionModule, 'objetCentral' | 'colonnes'> | undefined,
  fiche: (table: string, id: string) => ValeursFiche | undefined,
): string {
  const separateur = cible.indexOf(':');
  if (separateur < 0) return cible;
  const table = cible.slice(0, separateur);
  const module = moduleDeTable(table);
  if (!module) return cible;
  const trouvee = fiche(table, cible.slice(separateur + 1));
  return trouvee ? designationFiche(module, trouvee) : `${module.objetCentral} (supprimé)`;
}
