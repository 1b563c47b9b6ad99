// PDF exports for the screens: file names, saving through the file delivery,
// and the messages the module screen shows. Rendering is the worker client's.
import type { Structure } from '../core/parametres/structure';
import type { DefinitionModule } from '../core/catalogue/types';
import { enregistrerFichier, type ResultatEnregistrement } from '../core/services/livraison';
import { libelleOrientation, type Orientation } from './orientation';
import { genererPdfBase64 } from './pdf-client';
import { nomFichierVierge, requeteFicheVierge, type RequeteDocument } from './requete-document';

export const MIME_PDF = 'application/pdf';

export type ResultatExportPdf = ResultatEnregistrement;

export function avecExtensionPdf(nomFichier: string): string {
  return nomFichier.toLowerCase().endsWith('.pdf') ? nomFichier : `${nomFichier}.pdf`;
}

/** Builds, renders and saves; "open after saving" asks the host to open it in the PDF application. */
export async function exporterPdf(
  requete: RequeteDocument,
  nomFichier: string,
  ouvrirApres = false,
): Promise<ResultatExportPdf> {
  const base64 = await genererPdfBase64(requete);
  return enregistrerFichier(avecExtensionPdf(nomFichier), MIME_PDF, base64, ouvrirApres);
}

export function exporterFicheVierge(
  module: DefinitionModule,
  structure: Structure,
  orientation: Orientation,
): Promise<ResultatExportPdf> {
  return exporterPdf(requeteFicheVierge(module, structure, orientation), nomFichierVierge(module.id, orientation));
}

/** "{save message} (Portrait (A4 vertical))". */
export function messageAvecOrientation(message: string, orientation: Orientation): string {
  return `${message} (${libelleOrientation(orientation)})`;
}

export const messageErreurExport = (erreur: unknown) =>
  `Erreur export PDF : ${erreur instanceof Error ? erreur.message : String(erreur)}`;
export const messageErreurImpression = (erreur: unknown) =>
  `Erreur impression : ${erreur instanceof Error ? erreur.message : String(erreur)}`;
export const MESSAGE_ECHEC_FICHE_VIERGE = 'Échec fiche vierge.';
