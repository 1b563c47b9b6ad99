// The PDF worker's client: starts the worker, sends it requests and matches its
// answers, and warms it up when a screen that exports is idle. The engine
// (pdfmake and its fonts, ~2 MB) never loads on the interface thread.
import { pageMarqueeParHoteLan } from '../core/page-lan';
import { GENRE_DOCUMENT, type DemandePdf } from './demande-pdf';
import { preparerImagesPdf } from './images-pdf';
import type { RequeteDocument } from './requete-document';

interface Attente {
  resolve(base64: string): void;
  reject(erreur: Error): void;
}

/** How a request becomes Base64 text: in the PDF worker; tests and tools run the engine directly. */
export type RenduPdf = (demande: DemandePdf) => Promise<string>;

const MESSAGE_MOTEUR_INDISPONIBLE = "Le moteur PDF n'a pas pu démarrer.";

let worker: Worker | null = null;
let fabriqueWorker: (() => Worker) | null = null;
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
  if (!fabriqueWorker) throw new Error(MESSAGE_MOTEUR_INDISPONIBLE);
  const w = fabriqueWorker();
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

/** How the worker starts: given by the composition root, which holds the worker's entry file. */
export function definirFabriqueWorkerPdf(fabrique: () => Worker): void {
  fabriqueWorker = fabrique;
}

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
  return pageMarqueeParHoteLan();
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
  if (prechauffageDemande || rendu !== rendreDansWorker || !fabriqueWorker || typeof Worker === 'undefined')
    return () => {};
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

/** The PDF of any registered kind of document as Base64 text. */
export function genererDemandePdf(demande: DemandePdf): Promise<string> {
  return rendu(demande);
}

/** The PDF of a module document request as Base64 text. */
export async function genererPdfBase64(requete: RequeteDocument): Promise<string> {
  return rendu({
    genre: GENRE_DOCUMENT,
    donnees: { ...requete, structure: await preparerImagesPdf(requete.structure) },
  });
}
