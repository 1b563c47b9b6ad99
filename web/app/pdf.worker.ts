// Builds and renders PDF documents away from the interface thread: a long list
// takes seconds to lay out. The engine stays loaded between documents.
import { definitionChauffe } from './chauffe-pdf';
import { definitionDemande, type DemandePdf } from './demande-pdf';
import { rendreBase64, rendreOctets } from './pdf-moteur';

/** A document to render, or the screens' hint that one may come soon. */
type Message = { id: number; demande: DemandePdf } | { prechauffer: true };

let prechauffage: Promise<unknown> | null = null;

self.onmessage = async (evenement: MessageEvent<Message>) => {
  const message = evenement.data;
  if ('prechauffer' in message) {
    // Load the engine and lay out a small document once, so that the first real one costs what later
    // ones do. A failure is silent here: the document that follows loads again and reports it.
    prechauffage ??= rendreOctets(definitionChauffe()).then(
      () => self.postMessage({ prechauffe: true }),
      () => {
        prechauffage = null;
      },
    );
    return;
  }
  const { id, demande } = message;
  try {
    self.postMessage({ id, base64: await rendreBase64(definitionDemande(demande)) });
  } catch (erreur) {
    self.postMessage({ id, erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
