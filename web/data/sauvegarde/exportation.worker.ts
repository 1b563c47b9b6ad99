// Prepares an encrypted backup away from the interface thread: reading the
// module tables, the compact JSON, the key derivation and encryption, the
// file's text take seconds for thousands of records and would
// freeze the window. The worker opens the same database by its name.
import { BaseLocale, messageErreurBase } from '../../core/db';
import { MESSAGE_ECHEC_SAUVEGARDE } from './chiffrement';
import { exporterSauvegarde, type TableSauvegardee } from './exportation';
import { lireTablesSauvegarde, MIME_SAUVEGARDE } from './sauvegarde-locale';
import type { DemandeExportWorker, ReponseExportWorker } from './exportation-worker-client';

async function preparer(demande: DemandeExportWorker): Promise<ReponseExportWorker> {
  const base = new BaseLocale({ nom: demande.nomBase });
  let tables: TableSauvegardee[];
  try {
    tables = await lireTablesSauvegarde(base);
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur), lectureImpossible: true };
  } finally {
    // An open connection would hold up a later upgrade or deletion of the database.
    base.close();
  }
  const { phrase, structure, maintenant, iterations } = demande;
  const r = await exporterSauvegarde({ phrase, structure, tables, maintenant: new Date(maintenant), iterations });
  // A Blob crosses to the interface thread as a handle: the tens of MB are never copied there.
  return r.ok
    ? { ok: true, nomFichier: r.nomFichier, contenu: new Blob([r.octets as BlobPart], { type: MIME_SAUVEGARDE }) }
    : r;
}

self.onmessage = async (evenement: MessageEvent<DemandeExportWorker>) => {
  let reponse: ReponseExportWorker;
  try {
    reponse = await preparer(evenement.data);
  } catch {
    // Out of memory for a huge backup, for instance: the platform's text is not French.
    reponse = { ok: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
  self.postMessage(reponse);
};
