// QR code of a text as an SVG image in a data URL, drawn without any library
// or network access (the team screen shows invitation links with it).
import { construireSymboleQr } from './matrice';

export const TAILLE_QR_PAR_DEFAUT = 220;
const ZONE_CALME = 4;
const PREFIXE_URL = 'data:image/svg+xml;charset=utf-8,';

/** The SVG document of the symbol of `texte`, `taille` pixels wide and high. */
export function documentQrSvg(texte: string, taille: number = TAILLE_QR_PAR_DEFAUT): string {
  const symbole = construireSymboleQr(texte);
  const cote = symbole.taille + 2 * ZONE_CALME;
  const chemin: string[] = [];
  symbole.modules.forEach((ligne, r) => {
    ligne.forEach((sombre, c) => {
      if (sombre) chemin.push(`M${c + ZONE_CALME},${r + ZONE_CALME}h1v1h-1z`);
    });
  });
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taille}" height="${taille}" viewBox="0 0 ${cote} ${cote}">` +
    `<rect width="100%" height="100%" fill="#FFFFFF"/>` +
    `<path fill="#111318" d="${chemin.join('')}"/>` +
    `</svg>`
  );
}

/**
 * The QR code of `texte` as "data:image/svg+xml;charset=utf-8," followed by
 * the percent-encoded SVG document.
 */
export function encoderQrSvg(texte: string, taille: number = TAILLE_QR_PAR_DEFAUT): string {
  // encodeURIComponent keeps exactly letters, digits and - _ . ! ~ * ' ( ).
  return PREFIXE_URL + encodeURIComponent(documentQrSvg(texte, taille));
}
