// The backup against the application's database and file delivery: reading the
// module tables for an export, saving the file, and the Dexie side of a restore
// (one read-write transaction over the module tables, `parametres` and `journal`).
import {
  CLES_PARAMETRES,
  messageErreurBase,
  obtenirBaseLocale,
  type BaseLocale,
  type Fiche,
  type LigneIdentifiee,
} from '../../core/db';
import { base64DepuisOctets } from '../../core/services/base64';
import { enregistrerOctets, octetsDe, type ResultatEnregistrement } from '../../core/services/livraison';
import { ajouterJournal } from '../../core/journal/journal';
import { exporterSauvegarde, type TableSauvegardee } from './exportation';
import { MESSAGE_ECHEC_SAUVEGARDE, verifierPhraseSecrete } from './chiffrement';
import { preparerDansWorker, workerExportDisponible } from './exportation-worker-client';
import { restaurerFichierSauvegarde, type BaseRestauration, type ResultatRestauration } from './restauration';
import type { Echec } from '../../core/resultat';

export const MIME_SAUVEGARDE = 'application/json';

/** The restore's writes on the application's database. */
export function baseRestauration(base: BaseLocale): BaseRestauration {
  const tables = base.tablesModules();
  return {
    tablesModules: tables.map((t) => t.name),
    transactionRestauration: (travail) =>
      base.transaction('rw', [...tables, base.modeles_preparation, base.parametres, base.journal], () =>
        travail({
          remplacerTable: async (table, fiches) => {
            const store = base.tableModule(table);
            await store.clear();
            await store.bulkPut(fiches as Fiche[]);
          },
          remplacerModeles: async (modeles) => {
            await base.modeles_preparation.clear();
            await base.modeles_preparation.bulkPut(modeles as LigneIdentifiee[]);
          },
          enregistrerStructure: async (structure) => {
            await base.parametres.put({ cle: CLES_PARAMETRES.STRUCTURE, valeur: structure });
          },
          // Runs inside this transaction (it includes `journal`) and hashes synchronously.
          ajouterJournal: (utilisateur, action, cible, details) =>
            ajouterJournal(base, utilisateur, action, cible, details),
        }),
      ),
  };
}

/** Every record of each module table, in catalogue order, then the preparation templates, read in one transaction. */
export function lireTablesSauvegarde(base: BaseLocale): Promise<TableSauvegardee[]> {
  const tables = [...base.tablesModules(), base.modeles_preparation];
  return base.transaction('r', tables, () =>
    Promise.all(tables.map(async (t) => ({ table: t.name, fiches: await t.toArray() }))),
  );
}

/** How the export ended: the dialog closes with a message for the settings line, or stays open with an error. */
export type IssueExportSauvegarde = { fermer: true; message: string } | { fermer: false; message: string };

export interface DependancesExport {
  base?: BaseLocale;
  enregistrer?: (nom: string, mime: string, base64: string, ouvrirApres: boolean) => Promise<ResultatEnregistrement>;
  /** The save from bytes (the default, when `enregistrer` is not given). */
  enregistrerOctets?: (
    nom: string,
    mime: string,
    contenu: Uint8Array | Blob,
    ouvrirApres: boolean,
  ) => Promise<ResultatEnregistrement>;
  maintenant?: () => Date;
  iterations?: number;
}

/** The file ready for the save operation, or the message the dialog shows. */
type Preparation = { ok: true; nomFichier: string; contenu: Uint8Array | Blob } | Echec;

/** The export on this thread: tests outside a browser, or a page whose worker cannot start or read. */
async function preparerSurCeFil(
  base: BaseLocale,
  phrase: string,
  structure: object,
  maintenant: Date,
  iterations?: number,
): Promise<Preparation> {
  let tables: TableSauvegardee[];
  try {
    tables = await lireTablesSauvegarde(base);
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
  try {
    const preparee = await exporterSauvegarde({ phrase, structure, tables, maintenant, iterations });
    return preparee.ok ? { ok: true, nomFichier: preparee.nomFichier, contenu: preparee.octets } : preparee;
  } catch {
    // Out of memory for a huge backup, for instance: the platform's text is not French.
    return { ok: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
}

/** In the export worker when the page can start one, so that the window never freezes; else on this thread. */
async function preparer(
  base: BaseLocale,
  phrase: string,
  structure: object,
  maintenant: Date,
  iterations?: number,
): Promise<Preparation> {
  if (workerExportDisponible()) {
    try {
      const r = await preparerDansWorker({
        nomBase: base.name,
        phrase,
        structure,
        maintenant: maintenant.getTime(),
        iterations,
      });
      if (r.ok || !r.lectureImpossible) return r.ok ? r : { ok: false, message: r.message };
    } catch {
      // The worker could not start: the same work on this thread.
    }
  }
  return preparerSurCeFil(base, phrase, structure, maintenant, iterations);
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
  const preparee = await preparer(base, phrase, structure, d.maintenant?.() ?? new Date(), d.iterations);
  if (!preparee.ok) return { fermer: false, message: preparee.message };
  const { nomFichier, contenu } = preparee;
  let resultat: ResultatEnregistrement;
  try {
    resultat = d.enregistrer
      ? await d.enregistrer(nomFichier, MIME_SAUVEGARDE, base64DepuisOctets(await octetsDe(contenu)), false)
      : await (d.enregistrerOctets ?? enregistrerOctets)(nomFichier, MIME_SAUVEGARDE, contenu, false);
  } catch {
    return { fermer: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
  return {
    fermer: true,
    message: resultat.ok ? `Sauvegarde chiffrée AES-256-GCM créée. ${resultat.message}` : resultat.message,
  };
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
