// The snapshot the main device publishes to its LAN host: product identity,
// settings, accounts, invitations, module tables without training records,
// and tombstones. Pure: the database reads are in snapshot-lecture.ts.
import { IDENTITE_PRODUIT } from '../../core/identite';
import type { Fiche, Tombstone } from '../../core/db/fiche';
import type { Structure } from '../../core/parametres/structure';
import { avecExpirationMs, type Invitation } from '../invitations';

export interface DonneesSnapshot {
  structure: Structure;
  comptes: readonly unknown[];
  invitations: readonly Invitation[];
  /** Table name → records, in catalogue order. */
  tables: ReadonlyArray<readonly [string, readonly Fiche[]]>;
  tombstones: readonly Tombstone[];
}

export interface DocumentSnapshot {
  app_nom: string;
  app_version: string;
  identifiant_paquet: string;
  structure: Structure;
  comptes: readonly unknown[];
  invitations: Invitation[];
  tables: Record<string, Fiche[]>;
  tombstones: readonly Tombstone[];
}

export function documentSnapshot(d: DonneesSnapshot): DocumentSnapshot {
  const tables: Record<string, Fiche[]> = {};
  for (const [nom, fiches] of d.tables) tables[nom] = fiches.filter((f) => f.est_formation !== true);
  return {
    app_nom: IDENTITE_PRODUIT.nom,
    app_version: IDENTITE_PRODUIT.version,
    identifiant_paquet: IDENTITE_PRODUIT.identifiantPaquet,
    structure: d.structure,
    comptes: d.comptes,
    invitations: d.invitations.map(avecExpirationMs),
    tables,
    tombstones: d.tombstones,
  };
}

export const texteSnapshot = (d: DonneesSnapshot) => JSON.stringify(documentSnapshot(d));
