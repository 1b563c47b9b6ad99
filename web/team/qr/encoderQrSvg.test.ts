import jsQR from 'jsqr';
import { describe, expect, it } from 'vitest';
import { encoderQrSvg } from './encoderQrSvg';
import { construireSymboleQr } from './matrice';
import { VERSIONS_QR } from './versions';

const PREFIXE = 'data:image/svg+xml;charset=utf-8,';
const PIXELS_PAR_MODULE = 4;

/** Reads the SVG data URL back into its view-box side and dark modules. */
function lireSvg(url: string): { svg: string; cote: number; sombres: Set<string> } {
  expect(url.startsWith(PREFIXE)).toBe(true);
  const encode = url.slice(PREFIXE.length);
  expect(encode).toMatch(/^[A-Za-z0-9\-_.!~*'()%]*$/);
  const svg = decodeURIComponent(encode);
  const forme =
    /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="(\d+)" height="\1" viewBox="0 0 (\d+) \2"><rect width="100%" height="100%" fill="#FFFFFF"\/><path fill="#111318" d="((?:M\d+,\d+h1v1h-1z)*)"\/><\/svg>$/;
  const m = forme.exec(svg);
  expect(m, svg.slice(0, 200)).not.toBeNull();
  const sombres = new Set<string>();
  for (const [, x, y] of m![3].matchAll(/M(\d+),(\d+)h1v1h-1z/g)) sombres.add(`${x},${y}`);
  return { svg, cote: Number(m![2]), sombres };
}

/** Rasterises the drawn modules (quiet zone included) and decodes them with jsQR. */
function decoderAvecJsqr(url: string): { octets: number[]; texte: string; version: number } {
  const { cote, sombres } = lireSvg(url);
  const largeur = cote * PIXELS_PAR_MODULE;
  const pixels = new Uint8ClampedArray(largeur * largeur * 4).fill(255);
  for (const cle of sombres) {
    const [x, y] = cle.split(',').map(Number);
    for (let dy = 0; dy < PIXELS_PAR_MODULE; dy++) {
      for (let dx = 0; dx < PIXELS_PAR_MODULE; dx++) {
        const i = ((y * PIXELS_PAR_MODULE + dy) * largeur + x * PIXELS_PAR_MODULE + dx) * 4;
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 0x11;
      }
    }
  }
  const resultat = jsQR(pixels, largeur, largeur, { inversionAttempts: 'dontInvert' });
  expect(resultat, 'jsQR ne lit pas le symbole').not.toBeNull();
  return { octets: resultat!.binaryData, texte: resultat!.data, version: resultat!.version };
}

/** Varied ASCII text of exactly `n` bytes (a uniform text would hide placement faults less well). */
function texteAscii(n: number): string {
  const motif = 'ZEPHAL-trelmo 0123456789/?invite=ABCD&x~';
  let t = '';
  while (t.length < n) t += motif;
  return t.slice(0, n);
}

const utf8 = (t: string) => Array.from(new TextEncoder().encode(t));

describe('encoderQrSvg', () => {
  const limites = VERSIONS_QR.flatMap((v, i) => {
    const max = v.codewordsDonnees - 2;
    const cas: [string, string, number][] = [[`${max} octets`, texteAscii(max), v.version]];
    if (i + 1 < VERSIONS_QR.length) cas.push([`${max + 1} octets`, texteAscii(max + 1), v.version + 1]);
    return cas;
  });

  it.each<[string, string, number]>([
    ['texte vide', '', 1],
    ['texte court', 'Bonjour', 1],
    ['lien d’invitation', 'http://192.168.1.20:47820/rejoindre-equipe?invite=ABCD-1234', 4],
    ['texte accentué', 'Réunion à Lomé : élèves, çà et là — ÉTÉ €', 4], // 41 characters, 55 bytes,
    ...limites,
  ])('%s : version %i, relu par jsQR', (_nom, texte, version) => {
    const lu = decoderAvecJsqr(encoderQrSvg(texte));
    expect(lu.octets).toEqual(utf8(texte));
    expect(lu.texte).toBe(texte);
    expect(lu.version).toBe(version);
    expect(construireSymboleQr(texte).version).toBe(version);
  });

  it('compte les octets UTF-8 : 9 lettres accentuées font 18 octets, version 2', () => {
    const texte = 'éééééééé' + 'à';
    expect(utf8(texte)).toHaveLength(18);
    expect(construireSymboleQr(texte).version).toBe(2);
    expect(decoderAvecJsqr(encoderQrSvg(texte)).texte).toBe(texte);
  });

  it.each([193, 300])('au-delà de 192 octets (%i), la version 8 garde les 192 premiers', (n) => {
    const texte = texteAscii(n);
    const symbole = construireSymboleQr(texte);
    expect(symbole).toMatchObject({ version: 8, taille: 49, tronque: true });
    const lu = decoderAvecJsqr(encoderQrSvg(texte));
    expect(lu.texte).toBe(texte.slice(0, 192));
  });

  it('ne coupe jamais un caractère en deux à la limite de 192 octets', () => {
    // "é" occupies bytes 191 and 192: keeping 192 bytes would leave half of it.
    const texte = 'a'.repeat(191) + 'é' + 'bbb';
    const lu = decoderAvecJsqr(encoderQrSvg(texte));
    expect(lu.texte).toBe('a'.repeat(191));
    expect(construireSymboleQr(texte).octets).toHaveLength(191);
  });

  it('dessine à la taille demandée (220 par défaut) avec 4 modules de zone calme', () => {
    const lien = 'http://192.168.1.20:47820/rejoindre-equipe?invite=ABCD-1234';
    const { svg, cote, sombres } = lireSvg(encoderQrSvg(lien, 200));
    expect(svg).toContain('width="200" height="200" viewBox="0 0 41 41"');
    expect(cote).toBe(41);
    expect(lireSvg(encoderQrSvg(lien)).svg).toContain('width="220" height="220"');
    // Top-left finder corner at (4, 4); nothing in the quiet zone.
    expect(sombres.has('4,4')).toBe(true);
    for (const cle of sombres) {
      const [x, y] = cle.split(',').map(Number);
      expect(Math.min(x, y)).toBeGreaterThanOrEqual(4);
      expect(Math.max(x, y)).toBeLessThan(4 + 33);
    }
  });

  it('écrit les modules sombres ligne par ligne, de gauche à droite', () => {
    const { svg } = lireSvg(encoderQrSvg('ordre'));
    const points = [...svg.matchAll(/M(\d+),(\d+)/g)].map(([, x, y]) => Number(y) * 1000 + Number(x));
    expect(points).toEqual([...points].sort((a, b) => a - b));
  });
});
