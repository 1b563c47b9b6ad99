// Export of an encrypted backup: the payload, its encryption and the file's
// name and text, ready for the save operation.
import { IDENTITE_PRODUIT } from '../../core/identite';
import { chiffrerEnOctets, verifierPhraseSecrete } from './chiffrement';
import { ITERATIONS_SAUVEGARDE, nomFichierSauvegarde, octetsFichier } from './fichier';
import type { Echec } from '../../core/resultat';

export interface TableSauvegardee {
  table: string;
  /** Every record of the table as stored, example and training records included. */
  fiches: readonly unknown[];
}

export interface EntreeExportSauvegarde {
  phrase: string;
  /** The organisation settings in use, images included. */
  structure: object;
  /** The module tables in catalogue order, then the preparation templates. */
  tables: readonly TableSauvegardee[];
  maintenant?: Date;
  iterations?: number;
}

export type ResultatExportSauvegarde =
  /** `octets`: the file's UTF-8 text (two-space indentation, one byte value per line). */
  { ok: true; nomFichier: string; octets: Uint8Array } | Echec;

/**
 * The backup payload: application, export time, settings, then one field per
 * module table in catalogue order and one for the preparation templates. Accounts, journal, tombstones, invitations
 * and training results are never part of it.
 */
export function construireContenuSauvegarde(
  structure: object,
  tables: readonly TableSauvegardee[],
  maintenant: Date,
): Record<string, unknown> {
  const contenu: Record<string, unknown> = {
    application: IDENTITE_PRODUIT.identifiantPaquet,
    exporte_le: maintenant.toISOString(),
    structure,
  };
  for (const { table, fiches } of tables) contenu[table] = fiches;
  return contenu;
}

/** Builds, encrypts and serialises a backup; the caller hands `octets` to the save operation. */
export async function exporterSauvegarde(entree: EntreeExportSauvegarde): Promise<ResultatExportSauvegarde> {
  const refus = verifierPhraseSecrete(entree.phrase);
  if (refus) return { ok: false, message: refus };
  const maintenant = entree.maintenant ?? new Date();
  const contenu = construireContenuSauvegarde(entree.structure, entree.tables, maintenant);
  const r = await chiffrerEnOctets(contenu, entree.phrase, entree.iterations ?? ITERATIONS_SAUVEGARDE);
  if (!r.ok) return r;
  const { iterations, sel, iv, donnees } = r.chiffre;
  return {
    ok: true,
    nomFichier: nomFichierSauvegarde(maintenant.getTime()),
    octets: octetsFichier(iterations, sel, iv, donnees),
  };
}
