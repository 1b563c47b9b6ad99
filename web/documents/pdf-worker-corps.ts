// The PDF worker's message loop: renders each request away from the interface
// thread (a long list takes seconds to lay out) and keeps the engine loaded
// between documents. The worker's entry file registers the kinds of documents
// and calls this.
import { definitionChauffe } from './chauffe-pdf';
import { definitionDemande, type DemandePdf } from './demande-pdf';
import { rendreBase64, rendreOctets } from './pdf-moteur';

/** A document to render, or the screens' hint that one may come soon. */
type Message = { id: number; demande: DemandePdf } | { prechauffer: true };

interface PortWorker {
  onmessage: ((evenement: MessageEvent<Message>) => void) | null;
  postMessage(message: unknown): void;
}

export function servirDemandesPdf(port: PortWorker): void {
  let prechauffage: Promise<unknown> | null = null;
  port.onmessage = async (evenement) => {
    const message = evenement.data;
    if ('prechauffer' in message) {
      // Load the engine and lay out a small document once, so that the first real one costs what later
      // ones do. A failure is silent here: the document that follows loads again and reports it.
      prechauffage ??= rendreOctets(definitionChauffe()).then(
        () => port.postMessage({ prechauffe: true }),
        () => {
          prechauffage = null;
        },
      );
      return;
    }
    const { id, demande } = message;
    try {
      port.postMessage({ id, base64: await rendreBase64(definitionDemande(demande)) });
    } catch (erreur) {
      port.postMessage({ id, erreur: erreur instanceof Error ? erreur.message : String(erreur) });
    }
  };
}
