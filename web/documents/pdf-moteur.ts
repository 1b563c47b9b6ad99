// The PDF engine: pdfmake and its Roboto fonts, loaded on the first document
// (or ahead of it, when a screen that exports PDFs is idle) in parallel, then
// kept for the whole run. Used by the PDF worker for every document.
import type { TDocumentDefinitions, TFontDictionary } from 'pdfmake/interfaces';
// The font bundle is fetched as a plain file, never run as a script: evaluating its 850 KB of
// Base64 literals cost more than reading them out of the text and decoding them natively.
import adressePolices from 'pdfmake/build/vfs_fonts.js?url';
import { base64DepuisOctets, octetsDepuisBase64 } from '../core/services/base64';
import { preparerDefinitionPdf } from './glyphes-pdf';

interface PdfMake {
  createPdf(
    definition: TDocumentDefinitions,
    tableLayouts?: unknown,
    fonts?: TFontDictionary,
    vfs?: FichiersPolices,
  ): { getStream(): FluxPdf };
}

/** The PDF document stream pdfmake hands back (a Node-style readable stream). */
interface FluxPdf {
  on(evenement: 'data', rappel: (morceau: Uint8Array) => void): void;
  on(evenement: 'end', rappel: () => void): void;
  on(evenement: 'error', rappel: (erreur: unknown) => void): void;
  end(): void;
}

/** pdfmake's virtual file system: font files by name, as Base64 text or as bytes. */
export type FichiersPolices = Record<string, string | Uint8Array>;

export interface MoteurPdf {
  pdfMake: PdfMake;
  vfs: FichiersPolices;
  polices: TFontDictionary;
}

const POLICE_DE_SECOURS = 'Roboto-Regular.ttf';

/** The Roboto family; a variant missing from the bundle falls back to the regular face. */
export function policesRoboto(vfs: FichiersPolices): TFontDictionary {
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

/** The CommonJS bundle arrives as `default` (or as the module itself). */
function exportParDefaut<T>(module: unknown): T {
  const m = module as { default?: unknown };
  return (m && typeof m === 'object' && 'default' in m ? m.default : m) as T;
}

/** A font file named in the bundle's text: `"Roboto-Regular.ttf": "AAEAAA…"`. */
const FICHIER_POLICE = /"([\w.-]+\.ttf)"\s*:\s*"([A-Za-z0-9+/=]*)"/g;

/**
 * The font files of the bundle's text. Each face is decoded on pdfmake's first read of it, so a
 * document that draws no italics never decodes the italic faces.
 */
export function fichiersDuLotDePolices(texte: string): FichiersPolices {
  const fichiers: FichiersPolices = {};
  for (const [, nom, base64] of texte.matchAll(FICHIER_POLICE)) {
    let octets: Uint8Array | undefined;
    Object.defineProperty(fichiers, nom, { enumerable: true, get: () => (octets ??= octetsDepuisBase64(base64)) });
  }
  if (!Object.hasOwn(fichiers, POLICE_DE_SECOURS)) throw new Error('Polices PDF introuvables.');
  return fichiers;
}

async function lirePolicesDuLot(): Promise<FichiersPolices> {
  const reponse = await fetch(new URL(adressePolices, self.location.href));
  if (!reponse.ok) throw new Error(`Polices PDF introuvables (${reponse.status}).`);
  return fichiersDuLotDePolices(await reponse.text());
}

let sourcePolices: () => Promise<FichiersPolices> = lirePolicesDuLot;
let chargement: Promise<MoteurPdf> | null = null;

/** Replaces where the fonts come from (unit tests outside a browser); without argument, the bundle's file. */
export function definirSourcePolices(source?: () => Promise<FichiersPolices>): void {
  sourcePolices = source ?? lirePolicesDuLot;
  chargement = null;
}

export function chargerMoteurPdf(): Promise<MoteurPdf> {
  chargement ??= Promise.all([import('pdfmake/build/pdfmake.min'), sourcePolices()])
    .then(([modulePdf, vfs]) => {
      const pdfMake = exportParDefaut<PdfMake>(modulePdf);
      if (typeof pdfMake?.createPdf !== 'function') throw new Error('Moteur PDF introuvable.');
      return { pdfMake, vfs, polices: policesRoboto(vfs) };
    })
    .catch((erreur: unknown) => {
      // A failed load (a file missing) is tried again by the next document.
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
