// Where the PDF worker comes from: its entry file lives here, in the
// composition root, so the documents' worker client is told how to start it.
import { definirFabriqueWorkerPdf } from '../documents/pdf-client';

export function brancherMoteurPdf(): void {
  definirFabriqueWorkerPdf(() => new Worker(new URL('./pdf.worker.ts', import.meta.url), { type: 'module' }));
}
