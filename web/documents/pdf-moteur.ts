// The PDF engine: pdfmake and its Roboto font bundle, loaded on the first
// document as two separate chunks in parallel, then kept for the whole run.
// Used by the PDF worker for module documents, and by the certificate export.
import type { TDocumentDefinitions, TFontDictionary } from 'pdfmake/interfaces';
import { base64DepuisOctets } from './base64';
import { preparerDefinitionPdf } from './glyphes-pdf';

interface PdfMake {
  createPdf(
    definition: TDocumentDefinitions,
    tableLayouts?: unknown,
    fonts?: TFontDictionary,
    vfs?: Record<string, string>,
  ): { getStream(): FluxPdf };
}

/** The PDF document stream pdfmake hands back (a Node-style readable stream). */
interface FluxPdf {
  on(evenement: 'data', rappel: (morceau: Uint8Array) => void): void;
  on(evenement: 'end', rappel: () => void): void;
  on(evenement: 'error', rappel: (erreur: unknown) => void): void;
  end(): void;
}

export interface MoteurPdf {
  pdfMake: PdfMake;
  vfs: Record<string, string>;
  polices: TFontDictionary;
}

const POLICE_DE_SECOURS = 'Roboto-Regular.ttf';

/** The Roboto family; a variant missing from the bundle falls back to the regular face. */
export function policesRoboto(vfs: Record<string, string>): TFontDictionary {
  const variante = (fichier: string) => (Object.hasOwn(vfs, fichier) ? fichier : POLICE_DE_SECOURS);
  return {
    Roboto: {
      normal: variante('Roboto-Regular.ttf'),
      bold: variante('Roboto-Medium.ttf'),
      italics: variante('Roboto-Italic.ttf'),
      bolditalics: variante('Roboto-MediumItalic.ttf'),
    },
  };
}

/** CommonJS bundles arrive as `default` (or as the module itself); older font bundles nest the files. */
function exportParDefaut<T>(module: unknown): T {
  const m = module as { default?: unknown };
  return (m && typeof m === 'object' && 'default' in m ? m.default : m) as T;
}

function lireVfs(module: unknown): Record<string, string> {
  const brut = exportParDefaut<Record<string, unknown>>(module);
  const imbrique = (brut as { pdfMake?: { vfs?: unknown }; vfs?: unknown }).pdfMake?.vfs ?? (brut as { vfs?: unknown }).vfs;
  return (imbrique && typeof imbrique === 'object' ? imbrique : brut) as Record<string, string>;
}

let chargement: Promise<MoteurPdf> | null = null;

export function chargerMoteurPdf(): Promise<MoteurPdf> {
  chargement ??= Promise.all([import('pdfmake/build/pdfmake.min'), import('pdfmake/build/vfs_fonts')])
    .then(([modulePdf, moduleVfs]) => {
      const pdfMake = exportParDefaut<PdfMake>(modulePdf);
      const vfs = lireVfs(moduleVfs);
      if (typeof pdfMake?.createPdf !== 'function') throw new Error('Moteur PDF introuvable.');
      return { pdfMake, vfs, polices: policesRoboto(vfs) };
    })
    .catch((erreur: unknown) => {
      // A failed load (a chunk missing) is tried again by the next document.
      chargement = null;
      throw erreur;
    });
  return chargement;
}

const enErreur = (erreur: unknown) => (erreur instanceof Error ? erreur : new Error(String(erreur)));

/**
 * Renders the definition in memory. The stream is laid out synchronously, so that a fault (an
 * image pdfmake cannot decode) rejects here instead of being lost in pdfmake's own callbacks.
 */
export async function rendreOctets(definition: TDocumentDefinitions): Promise<Uint8Array> {
  const { pdfMake, vfs, polices } = await chargerMoteurPdf();
  return new Promise<Uint8Array>((resolve, reject) => {
    try {
      // Texts go through the font's coverage and French spacing here, once for every document.
      const flux = pdfMake.createPdf(preparerDefinitionPdf(definition), undefined, polices, vfs).getStream();
      const morceaux: Uint8Array[] = [];
      flux.on('data', (morceau) => morceaux.push(morceau));
      flux.on('error', (erreur) => reject(enErreur(erreur)));
      flux.on('end', () => {
        const total = new Uint8Array(morceaux.reduce((n, m) => n + m.length, 0));
        let position = 0;
        for (const m of morceaux) {
          total.set(m, position);
          position += m.length;
        }
        resolve(total);
      });
      flux.end();
    } catch (erreur) {
      reject(enErreur(erreur));
    }
  });
}

/** The PDF file as Base64 text. */
export async function rendreBase64(definition: TDocumentDefinitions): Promise<string> {
  return base64DepuisOctets(await rendreOctets(definition));
}
