// The backup against the application's database and file delivery: reading the
// module tables for an export, saving the file, and the Dexie side of a restore
// (one read-write transaction over the module tables, `parametres` and `journal`).
import { CLES_PARAMETRES, messageErreurBase, obtenirBaseLocale, type BaseLocale, type Fiche } from '../../core/db';
import { base64DepuisOctets } from '../../documents/base64';
import { enregistrerFichier, type ResultatEnregistrement } from '../../documents/livraison';
import { ajouterJournal } from '../../core/journal/journal';
import { exporterSauvegarde, type TableSauvegardee } from './exportation';
import { MESSAGE_ECHEC_SAUVEGARDE, verifierPhraseSecrete } from './chiffrement';
import { restaurerFichierSauvegarde, type BaseRestauration, type ResultatRestauration } from './restauration';

export const MIME_SAUVEGARDE = 'application/json';

/** The restore's writes on the application's database. */
export function baseRestauration(base: BaseLocale): BaseRestauration {
  const tables = base.tablesModules();
  return {
    tablesModules: tables.map((t) => t.name),
    transactionRestauration: (travail) =>
      base.transaction('rw', [...tables, base.parametres, base.journal], () =>
        travail({
          remplacerTable: async (table, fiches) => {
            const store = base.tableModule(table);
            await store.clear();
            await store.bulkPut(fiches as Fiche[]);
          },
          enregistrerStructure: async (structure) => {
            await base.parametres.put({ cle: CLES_PARAMETRES.STRUCTURE, valeur: structure });
          },
          // Runs inside this transaction (it includes `journal`) and hashes synchronously.
          ajouterJournal: (utilisateur, action, cible, details) => ajouterJournal(base, utilisateur, action, cible, details),
        }),
      ),
  };
}

/** Every record of each module table, in catalogue order, read in one transaction. */
export function lireTablesSauvegarde(base: BaseLocale): Promise<TableSauvegardee[]> {
  const tables = base.tablesModules();
  return base.transaction('r', tables, () =>
    Promise.all(tables.map(async (t) => ({ table: t.name, fiches: await t.toArray() }))),
  );
}

/** How the export ended: the dialog closes with a message for the settings line, or stays open with an error. */
export type IssueExportSauvegarde = { fermer: true; message: string } | { fermer: false; message: string };

export interface DependancesExport {
  base?: BaseLocale;
  enregistrer?: (nom: string, mime: string, base64: string, ouvrirApres: boolean) => Promise<ResultatEnregistrement>;
  maintenant?: () => Date;
  iterations?: number;
}

/**
 * Reads the tables, encrypts and hands the file to the save operation without
 * opening it. A save that fails closes the dialog with the save's own message;
 * a failure before the save keeps it open.
 */
export async function exporterSauvegardeLocale(
  phrase: string,
  structure: object,
  d: DependancesExport = {},
): Promise<IssueExportSauvegarde> {
  const refus = verifierPhraseSecrete(phrase);
  if (refus) return { fermer: false, message: refus };
  const base = d.base ?? obtenirBaseLocale();
  let tables: TableSauvegardee[];
  try {
    tables = await lireTablesSauvegarde(base);
  } catch (erreur) {
    return { fermer: false, message: messageErreurBase(erreur) };
  }
  let nomFichier: string;
  let octets: Uint8Array;
  try {
    const preparee = await exporterSauvegarde({ phrase, structure, tables, maintenant: d.maintenant?.(), iterations: d.iterations });
    if (!preparee.ok) return { fermer: false, message: preparee.message };
    ({ nomFichier, octets } = preparee);
  } catch {
    // Out of memory for a huge backup, for instance: the platform's text is not French.
    return { fermer: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
  const enregistrer = d.enregistrer ?? enregistrerFichier;
  let resultat: ResultatEnregistrement;
  try {
    resultat = await enregistrer(nomFichier, MIME_SAUVEGARDE, base64DepuisOctets(octets), false);
  } catch {
    return { fermer: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
  return { fermer: true, message: resultat.ok ? `Sauvegarde chiffrée AES-256-GCM créée. ${resultat.message}` : resultat.message };
}

/** The restore of a chosen file's text with the acting user's identifier. */
export function restaurerSauvegardeLocale(
  texte: string,
  phrase: string,
  utilisateur: string,
  base: BaseLocale = obtenirBaseLocale(),
): Promise<ResultatRestauration> {
  return restaurerFichierSauvegarde(texte, phrase, utilisateur, baseRestauration(base));
}

export function messageRestauration(tablesRestaurees: number, lignesRestaurees: number): string {
  return `Sauvegarde restaurée : ${tablesRestaurees} module(s), ${lignesRestaurees} fiche(s).`;
}
