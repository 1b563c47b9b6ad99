// PDF documents for the screens: rendering in the PDF worker, exports with
// their file names and the messages the module screen shows.
import type { Structure } from '../core/parametres/structure';
import type { DefinitionModule } from '../core/catalogue/types';
import { preparerImagesPdf } from './images-pdf';
import { enregistrerFichier } from './livraison';
import { libelleOrientation, type Orientation } from './orientation';
import { construireDefinition } from './pdf-definition';
import { nomFichierVierge, requeteFicheVierge, type RequeteDocument } from './requete-document';
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import type { ImagesTitre } from '../training/titre-pdf';
import type { Titre } from '../training/titre';
import type { DemandePdf } from './demande-pdf';
import { NOM_MARQUEUR } from '../team/client/detection';

export const MIME_PDF = 'application/pdf';

export interface ResultatExportPdf {
  ok: boolean;
  chemin?: string;
  message: string;
  definition: TDocumentDefinitions;
}

interface Attente {
  resolve(base64: string): void;
  reject(erreur: Error): void;
}

/** How a request becomes Base64 text: in the PDF worker; tests and tools run the engine directly. */
export type RenduPdf = (demande: DemandePdf) => Promise<string>;

const MESSAGE_MOTEUR_INDISPONIBLE = "Le moteur PDF n'a pas pu démarrer.";

let worker: Worker | null = null;
let prochainId = 1;
const enAttente = new Map<number, Attente>();

/** After a screen opens, its own first work (list, search text) runs before the engine warms. */
const DELAI_PRECHAUFFAGE_MS = 500;
/** The idle moment is awaited no longer than this. */
const ATTENTE_REPOS_MAX_MS = 3_000;

/** Set once the worker was asked to warm up; its end resolves `prechauffe`. */
let prechauffageDemande = false;
let finPrechauffage: () => void = () => {};
const prechauffe = new Promise<void>((resolve) => {
  finPrechauffage = resolve;
});

function rejeterTout(erreur: Error): void {
  const attentes = [...enAttente.values()];
  enAttente.clear();
  for (const attente of attentes) attente.reject(erreur);
}

function obtenirWorker(): Worker {
  if (worker) return worker;
  if (typeof Worker === 'undefined') throw new Error(MESSAGE_MOTEUR_INDISPONIBLE);
  const w = new Worker(new URL('./pdf.worker.ts', import.meta.url), { type: 'module' });
  w.onmessage = (evenement: MessageEvent<{ id: number; base64?: string; erreur?: string; prechauffe?: true }>) => {
    if (evenement.data.prechauffe) {
      finPrechauffage();
      return;
    }
    const { id, base64, erreur } = evenement.data;
    const attente = enAttente.get(id);
    if (!attente) return;
    enAttente.delete(id);
    if (typeof base64 === 'string') attente.resolve(base64);
    else attente.reject(new Error(erreur ?? 'Rendu PDF impossible.'));
  };
  // A worker that cannot load its script fails the documents waiting for it; the next one starts afresh.
  w.onerror = (evenement) => {
    evenement.preventDefault();
    w.terminate();
    if (worker === w) worker = null;
    prechauffageDemande = false;
    rejeterTout(new Error(MESSAGE_MOTEUR_INDISPONIBLE));
  };
  worker = w;
  return w;
}

/** The engine (pdfmake and its fonts, ~2 MB) loads and lays out in the worker, never on the interface thread. */
const rendreDansWorker: RenduPdf = (demande) =>
  new Promise<string>((resolve, reject) => {
    const w = obtenirWorker();
    const id = prochainId++;
    enAttente.set(id, { resolve, reject });
    w.postMessage({ id, demande });
  });

let rendu: RenduPdf = rendreDansWorker;

/** Replaces the renderer (tests and benchmarks outside a browser); without argument, back to the worker. */
export function definirRenduPdf(nouveau?: RenduPdf): void {
  rendu = nouveau ?? rendreDansWorker;
}

/**
 * A collaborator's phone (the page the LAN host serves) warms nothing: most never export, and the
 * engine would cost a low-end phone 2 MB of download and tens of MiB of memory. Its first PDF
 * loads the engine then.
 */
function pageDeCollaborateur(): boolean {
  return typeof document !== 'undefined' && document.querySelector(`meta[name="${NOM_MARQUEUR}"]`) !== null;
}

type AvecRepos = typeof globalThis & {
  requestIdleCallback?(rappel: () => void, options: { timeout: number }): number;
  cancelIdleCallback?(numero: number): void;
};

/**
 * For the screens that export PDFs, when they open: a moment later, once the page is idle, the
 * worker starts, loads the engine and lays out a small document, so that the first click waits
 * about as long as later ones. Never called on the start-up path (the first screen has no export).
 * Returns the cancellation for a screen left before then.
 */
export function prechaufferMoteurPdf(delaiMs = DELAI_PRECHAUFFAGE_MS): () => void {
  if (prechauffageDemande || rendu !== rendreDansWorker || typeof Worker === 'undefined') return () => {};
  if (pageDeCollaborateur()) return () => {};
  const g = globalThis as AvecRepos;
  let repos: number | undefined;
  const lancer = () => {
    // A worker already running was started by a document, which loads the engine itself.
    if (prechauffageDemande || worker) return;
    try {
      obtenirWorker().postMessage({ prechauffer: true });
      prechauffageDemande = true;
    } catch {
      // Without a worker, the first document reports the failure.
    }
  };
  const minuterie = setTimeout(() => {
    if (g.requestIdleCallback) repos = g.requestIdleCallback(lancer, { timeout: ATTENTE_REPOS_MAX_MS });
    else lancer();
  }, delaiMs);
  return () => {
    clearTimeout(minuterie);
    if (repos !== undefined) g.cancelIdleCallback?.(repos);
  };
}

/** Resolves once the worker has warmed up (benchmarks and tests). */
export function moteurPdfPrechauffe(): Promise<void> {
  return prechauffe;
}

/** The PDF of a document request as Base64 text. */
export async function genererPdfBase64(requete: RequeteDocument): Promise<string> {
  return rendu({ genre: 'document', requete: { ...requete, structure: await preparerImagesPdf(requete.structure) } });
}

/** The PDF of a training title (certificate or diploma), rendered by the same worker. */
export function genererTitreBase64(titre: Titre, images: ImagesTitre): Promise<string> {
  return rendu({ genre: 'titre', titre, images });
}

/** For the preview's sharing: the PDF and its definition. Rejects when rendering fails. */
export async function genererPourApercu(
  requete: RequeteDocument,
): Promise<{ ok: true; base64: string; definition: TDocumentDefinitions }> {
  const base64 = await genererPdfBase64(requete);
  return { ok: true, base64, definition: construireDefinition(requete) };
}

export function avecExtensionPdf(nomFichier: string): string {
  return nomFichier.toLowerCase().endsWith('.pdf') ? nomFichier : `${nomFichier}.pdf`;
}

/** Builds, renders and saves; "open after saving" asks the host to open it in the PDF application. */
export async function exporterPdf(
  requete: RequeteDocument,
  nomFichier: string,
  ouvrirApres = false,
): Promise<ResultatExportPdf> {
  const definition = construireDefinition(requete);
  const base64 = await genererPdfBase64(requete);
  const resultat = await enregistrerFichier(avecExtensionPdf(nomFichier), MIME_PDF, base64, ouvrirApres);
  return { ...resultat, definition };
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
