// One request answered by a fresh worker, for reads of the whole database that would freeze the
// window. The caller creates the worker itself: the bundler finds a worker only where
// `new Worker(new URL(...))` is written out.

/** The worker's answer, or null when the page has no workers or the worker failed. */
export function demanderAuWorker<Demande, Reponse>(creer: () => Worker, demande: Demande): Promise<Reponse | null> {
  if (typeof Worker === 'undefined') return Promise.resolve(null);
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = creer();
    } catch {
      resolve(null);
      return;
    }
    worker.onmessage = (evenement: MessageEvent<Reponse>) => {
      worker.terminate();
      resolve(evenement.data);
    };
    worker.onerror = (evenement) => {
      evenement.preventDefault();
      worker.terminate();
      resolve(null);
    };
    worker.postMessage(demande);
  });
}
