// The maker's PNG images as data URLs for PDF titles, fetched from the public
// folder on the first title and kept. An image that cannot be read leaves its
// place empty instead of failing the PDF.
import { base64DepuisOctets } from '../core/services/base64';
import { IMAGES_EDITEUR } from './editeur';
import type { ImagesTitre } from './titre-pdf';

let chargement: Promise<ImagesTitre> | null = null;

async function lireEnDataUrl(chemin: string): Promise<string | undefined> {
  try {
    const reponse = await fetch(new URL(chemin, document.baseURI));
    if (!reponse.ok) return undefined;
    const octets = new Uint8Array(await reponse.arrayBuffer());
    return `data:image/png;base64,${base64DepuisOctets(octets)}`;
  } catch {
    return undefined;
  }
}

export function chargerImagesEditeur(): Promise<ImagesTitre> {
  chargement ??= Promise.all([
    lireEnDataUrl(IMAGES_EDITEUR.logoPng),
    lireEnDataUrl(IMAGES_EDITEUR.signaturePng),
    lireEnDataUrl(IMAGES_EDITEUR.cachetPng),
  ]).then(([logo, signature, cachet]) => {
    // A partial set is used this time and fetched again next time.
    if (!logo || !signature || !cachet) chargement = null;
    return { logo, signature, cachet };
  });
  return chargement;
}
