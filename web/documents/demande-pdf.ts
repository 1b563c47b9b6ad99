// What the PDF worker is asked to render: plain data that crosses postMessage
// (a pdfmake definition holds functions, which cannot), turned into the
// definition on the worker's side. One worker, hence one copy of the engine,
// serves the module documents and the training titles.
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { definitionTitre, type ImagesTitre } from '../training/titre-pdf';
import type { Titre } from '../training/titre';
import { construireDefinition } from './pdf-definition';
import type { RequeteDocument } from './requete-document';

export type DemandePdf =
  | { genre: 'document'; requete: RequeteDocument }
  | { genre: 'titre'; titre: Titre; images: ImagesTitre };

export function definitionDemande(demande: DemandePdf): TDocumentDefinitions {
  return demande.genre === 'titre' ? definitionTitre(demande.titre, demande.images) : construireDefinition(demande.requete);
}
