// Prepares an encrypted backup away from the interface thread: reading the
// module tables, the compact JSON, the key derivation and encryption, the
// file's text take seconds for thousands of records and would
// freeze the window. The worker opens the same database by its name.
import { BaseLocale, messageErreurBase } from '../../core/db';
import { MESSAGE_ECHEC_SAUVEGARDE } from './chiffrement';
import { exporterSauvegarde, type TableSauvegardee } from './exportation';
import { lireTablesSauvegarde } from './sauvegarde-locale';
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
  return r;
}

self.onmessage = async (evenement: MessageEvent<DemandeExportWorker>) => {
  let reponse: ReponseExportWorker;
  try {
    reponse = await preparer(evenement.data);
  } catch {
    // Out of memory for a huge backup, for instance: the platform's text is not French.
    reponse = { ok: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
  // The file's bytes move to the interface thread without a copy.
  (self as unknown as Worker).postMessage(reponse, reponse.ok ? [reponse.octets.buffer as ArrayBuffer] : []);
};
