// The interface thread's side of the backup export worker: one worker per
// export, ended once it answers.

export interface DemandeExportWorker {
  /** Name of the database to read (the application's, or a test's). */
  nomBase: string;
  phrase: string;
  structure: object;
  /** Time of the export, ms since the Unix epoch. */
  maintenant: number;
  iterations?: number;
}

/** The file ready for the save operation, or the message the dialog shows. */
export type ReponseExportWorker =
  /** `contenu`: the file's UTF-8 text as a Blob made in the worker (handed over without a copy). */
  | { ok: true; nomFichier: string; contenu: Blob }
  /** `lectureImpossible`: the worker could not read the database (the caller then tries on its own thread). */
  | { ok: false; message: string; lectureImpossible?: true };

/** Whether this page can start the worker; tests outside a browser run on their own thread. */
export const workerExportDisponible = () => typeof Worker !== 'undefined';

/** Rejects when the worker cannot start or load; the caller then prepares on its own thread. */
export function preparerDansWorker(demande: DemandeExportWorker): Promise<ReponseExportWorker> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./exportation.worker.ts', import.meta.url), { type: 'module' });
    worker.onmessage = (evenement: MessageEvent<ReponseExportWorker>) => {
      worker.terminate();
      resolve(evenement.data);
    };
    worker.onerror = (evenement) => {
      evenement.preventDefault();
      worker.terminate();
      reject(new Error('Worker indisponible.'));
    };
    worker.postMessage(demande);
  });
}
