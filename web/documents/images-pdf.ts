// pdfmake embeds only PNG and JPEG images; the settings also accept WebP.
// Other image types are redrawn as PNG in the page before the document is built,
// so that such a logo, signature or stamp does not make every PDF fail.
import type { Structure } from '../core/parametres/structure';

const ACCEPTEE_PAR_PDF = /^data:image\/(png|jpe?g)[;,]/i;
const CLES_IMAGES = ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'] as const;

const converties = new Map<string, Promise<string | undefined>>();

function redessinerEnPng(url: string): Promise<string | undefined> {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => {
      try {
        const toile = document.createElement('canvas');
        toile.width = image.naturalWidth;
        toile.height = image.naturalHeight;
        toile.getContext('2d')?.drawImage(image, 0, 0);
        resolve(toile.toDataURL('image/png'));
      } catch {
        resolve(undefined);
      }
    };
    image.onerror = () => resolve(undefined);
    image.src = url;
  });
}

export function imageCompatiblePdf(url: string | undefined): boolean {
  return typeof url === 'string' && ACCEPTEE_PAR_PDF.test(url);
}

/** The structure with its images in a form pdfmake reads; an image that cannot be redrawn is left out. */
export async function preparerImagesPdf(structure: Structure): Promise<Structure> {
  const resultat: Structure = { ...structure };
  for (const cle of CLES_IMAGES) {
    const url = structure[cle];
    if (!url || imageCompatiblePdf(url)) continue;
    if (typeof document === 'undefined' || !url.startsWith('data:image/')) {
      delete resultat[cle];
      continue;
    }
    if (!converties.has(url)) converties.set(url, redessinerEnPng(url));
    const png = await converties.get(url);
    if (png) resultat[cle] = png;
    else delete resultat[cle];
  }
  return resultat;
}
