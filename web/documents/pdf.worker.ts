// Builds and renders PDF documents away from the interface thread: a long list
// takes seconds to lay out. The engine stays loaded between documents.
import { definitionDemande, type DemandePdf } from './demande-pdf';
import { rendreBase64 } from './pdf-moteur';

interface Message {
  id: number;
  demande: DemandePdf;
}

self.onmessage = async (evenement: MessageEvent<Message>) => {
  const { id, demande } = evenement.data;
  try {
    self.postMessage({ id, base64: await rendreBase64(definitionDemande(demande)) });
  } catch (erreur) {
    self.postMessage({ id, erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
