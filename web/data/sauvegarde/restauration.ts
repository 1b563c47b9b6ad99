// Restore of a decrypted backup into the local database. The database is
// reached through a small interface so that this logic stays free of Dexie:
// the adapter opens one read-write transaction over the module tables,
// `parametres` and `journal`, so that a failure part-way changes nothing.
import { typerFicheDeTable } from '../../core/catalogue/typage';
import { dechiffrerSauvegarde, verifierPhraseSecrete } from './chiffrement';
import { MESSAGE_SAUVEGARDE_INVALIDE } from './fichier';
import type { Echec } from '../../core/resultat';
import { estObjet } from '../../core/valeurs-lues';

/** The writes of a restore, all inside one transaction. */
export interface EcrituresRestauration {
  /** Empties a module table, then stores every record unchanged (same `id`, versions and system fields). */
  remplacerTable(table: string, fiches: readonly object[]): Promise<void>;
  /** Empties the preparation templates, then stores the backup's (absent from backups made before them). */
  remplacerModeles?(modeles: readonly object[]): Promise<void>;
  /** Stores the settings in `parametres` under `cle` "structure". */
  enregistrerStructure(structure: Record<string, unknown>): Promise<void>;
  /** Appends an audit entry chained to the last one, in the same transaction. */
  ajouterJournal(utilisateur: string, action: string, cible: string, details: string): Promise<unknown>;
}

export interface BaseRestauration {
  /** The module tables, in catalogue order. */
  readonly tablesModules: readonly string[];
  /**
   * Runs `travail` in one read-write transaction over the module tables,
   * `parametres` and `journal`: its writes are stored together, or none of
   * them when it rejects. `travail` awaits nothing but these writes, so an
   * IndexedDB transaction stays active throughout.
   */
  transactionRestauration<T>(travail: (ecritures: EcrituresRestauration) => Promise<T>): Promise<T>;
}

export type ResultatRestauration =
  | {
      ok: true;
      tablesRestaurees: number;
      lignesRestaurees: number;
      /** The restored settings, or null when the backup held none. */
      structure: Record<string, unknown> | null;
    }
  | Echec;

/**
 * Replaces each module table present in the payload as an array (a missing
 * table is left as it is, an empty array empties it), stores the settings when
 * present and journals the restore. Tombstones and the rest of the journal are
 * not touched.
 */
export async function restaurerSauvegarde(
  contenu: Record<string, unknown>,
  utilisateur: string,
  base: BaseRestauration,
): Promise<ResultatRestauration> {
  const refus = { ok: false, message: MESSAGE_SAUVEGARDE_INVALIDE } as const;
  const tables: { table: string; fiches: object[] }[] = [];
  for (const table of base.tablesModules) {
    const fiches = contenu[table];
    if (!Array.isArray(fiches)) continue;
    // Checked before the transaction so that a malformed backup writes nothing.
    if (!fiches.every(estObjet)) return refus;
    // Typed at intake: a backup file may have been edited by hand.
    tables.push({ table, fiches: fiches.map((f) => typerFicheDeTable(table, f)) });
  }
  // Templates are read through their own checks wherever they are used; a backup without them leaves them.
  const modeles = Array.isArray(contenu.modeles_preparation) ? contenu.modeles_preparation.filter(estObjet) : null;
  const structure = estObjet(contenu.structure) ? contenu.structure : null;
  const lignes = tables.reduce((total, t) => total + t.fiches.length, 0);

  try {
    await base.transactionRestauration(async (ecritures) => {
      for (const { table, fiches } of tables) await ecritures.remplacerTable(table, fiches);
      if (modeles && ecritures.remplacerModeles) await ecritures.remplacerModeles(modeles);
      if (structure) await ecritures.enregistrerStructure(structure);
      await ecritures.ajouterJournal(
        utilisateur,
        'RESTAURATION_SAUVEGARDE',
        'base_locale',
        `tables=${tables.length};lignes=${lignes}`,
      );
    });
  } catch {
    return refus;
  }
  return { ok: true, tablesRestaurees: tables.length, lignesRestaurees: lignes, structure };
}

/**
 * The restore dialog's whole operation on the chosen file's text: phrase rule,
 * JSON, decryption, then `restaurerSauvegarde`. Every failure after the phrase
 * rule gives the one message, with nothing written.
 */
export async function restaurerFichierSauvegarde(
  texte: string,
  phrase: string,
  utilisateur: string,
  base: BaseRestauration,
): Promise<ResultatRestauration> {
  const dechiffre = await dechiffrerFichierSauvegarde(texte, phrase);
  if (!dechiffre.ok) return dechiffre;
  return restaurerSauvegarde(dechiffre.contenu, utilisateur, base);
}

/** The phrase rule, JSON and decryption of a chosen file's text; every failure gives one message. */
export async function dechiffrerFichierSauvegarde(
  texte: string,
  phrase: string,
): Promise<{ ok: true; contenu: Record<string, unknown> } | Echec> {
  const refusPhrase = verifierPhraseSecrete(phrase);
  if (refusPhrase) return { ok: false, message: refusPhrase };
  let fichier: unknown;
  try {
    fichier = JSON.parse(texte);
  } catch {
    return { ok: false, message: MESSAGE_SAUVEGARDE_INVALIDE };
  }
  return dechiffrerSauvegarde(fichier, phrase);
}
