// Builds and renders PDF documents away from the interface thread: a long list
// takes seconds to lay out. The engine stays loaded between documents.
import { construireDefinition } from './pdf-definition';
import { rendreBase64 } from './pdf-moteur';
import type { RequeteDocument } from './requete-document';

interface Demande {
  id: number;
  requete: RequeteDocument;
}

self.onmessage = async (evenement: MessageEvent<Demande>) => {
  const { id, requete } = evenement.data;
  try {
    self.postMessage({ id, base64: await rendreBase64(construireDefinition(requete)) });
  } catch (erreur) {
    self.postMessage({ id, erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
