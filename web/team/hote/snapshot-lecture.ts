// Reads what a snapshot carries, in one read-only transaction so that the host
// never receives a mix of two states.
import { CLES_META, CLES_PARAMETRES, lireTombstones, type BaseLocale, type Fiche } from '../../core/db';
import { structureEnUsage, type Structure } from '../../core/parametres/structure';
import { TABLES_MODULES } from '../../modules/catalogue';
import { lireListeInvitations, type Invitation } from '../invitations';
import { texteSnapshot, type DonneesSnapshot } from './snapshot';

export function lireDonneesSnapshot(
  base: BaseLocale,
  invitationsEnMemoire: readonly Invitation[],
  structureCourante?: Structure,
): Promise<DonneesSnapshot> {
  return base.transaction('r', [base.comptes, base.meta, base.parametres, ...base.tablesModules()], async () => {
    const [comptes, ligneInvitations, ligneStructure, tombstones, ...tables] = await Promise.all([
      base.comptes.toArray(),
      base.meta.get(CLES_META.INVITATIONS),
      base.parametres.get(CLES_PARAMETRES.STRUCTURE),
      lireTombstones(base),
      ...TABLES_MODULES.map((t) => base.tableModule(t).toArray()),
    ]);
    return {
      // The stored settings over the defaults; the ones in use when none are stored.
      structure:
        ligneStructure === undefined && structureCourante ? structureCourante : structureEnUsage(ligneStructure?.valeur),
      comptes,
      // The stored list, else the list in memory.
      invitations: Array.isArray(ligneInvitations?.valeur) ? lireListeInvitations(ligneInvitations.valeur) : [...invitationsEnMemoire],
      tables: TABLES_MODULES.map((t, i) => [t, tables[i] as Fiche[]] as const),
      tombstones,
    };
  });
}

export async function construireSnapshotJson(
  base: BaseLocale,
  invitationsEnMemoire: readonly Invitation[],
  structureCourante?: Structure,
): Promise<string> {
  return texteSnapshot(await lireDonneesSnapshot(base, invitationsEnMemoire, structureCourante));
}
