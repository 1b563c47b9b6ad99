// Training results in the device's `formation` store, and the count of
// training records of each module, for the training screen.
import type { BaseLocale } from '../core/db';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { suiviParModule, type ResultatFormation, type SuiviModule } from './notation';

export interface DonneesFormation {
  /** The learner's results by module id. */
  suivi: Record<string, SuiviModule>;
  /** Training records (`est_formation` true) of each module's table, by module id. */
  fichesEntrainement: Record<string, number>;
}

/** Step A of the screen: the learner's results and the training record counts, in one read. */
export function lireDonneesFormation(base: BaseLocale, apprenant: string): Promise<DonneesFormation> {
  return base.transaction('r', [base.formation, ...base.tablesModules()], async () => {
    const [lignes, ...nombres] = await Promise.all([
      base.formation.toArray(),
      // A boolean is not an IndexedDB key: the flag is filtered, not looked up.
      ...CATALOGUE_MODULES.map((m) =>
        base
          .tableModule(m.table)
          .filter((f) => f.est_formation === true)
          .count(),
      ),
    ]);
    return {
      suivi: suiviParModule(lignes, apprenant),
      fichesEntrainement: Object.fromEntries(CATALOGUE_MODULES.map((m, i) => [m.id, nombres[i]])),
    };
  });
}

/** Inserts or replaces the learner's result for one module. */
export async function enregistrerResultat(base: BaseLocale, resultat: ResultatFormation): Promise<void> {
  await base.formation.put({ ...resultat });
}
