// What the PDF worker is asked to render: plain data that crosses postMessage
// (a pdfmake definition holds functions, which cannot), turned into the
// definition on the worker's side by the builder registered for its kind. One
// worker, hence one copy of the engine, serves every kind of document: the
// module documents are known here; other features register theirs where the
// worker is composed, so that this folder imports none of them.
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { construireDefinition } from './pdf-definition';
import type { RequeteDocument } from './requete-document';

export interface DemandePdf {
  genre: string;
  donnees: unknown;
}

export type ConstructeurPdf = (donnees: unknown) => TDocumentDefinitions;

export const GENRE_DOCUMENT = 'document';

const constructeurs = new Map<string, ConstructeurPdf>([
  [GENRE_DOCUMENT, (donnees) => construireDefinition(donnees as RequeteDocument)],
]);

/** Adds a kind of document; registering a kind again replaces its builder. */
export function enregistrerGenrePdf(genre: string, constructeur: ConstructeurPdf): void {
  constructeurs.set(genre, constructeur);
}

export function definitionDemande(demande: DemandePdf): TDocumentDefinitions {
  const constructeur = constructeurs.get(demande.genre);
  if (!constructeur) throw new Error(`Genre de document PDF inconnu : ${demande.genre}.`);
  return constructeur(demande.donnees);
}
