#!/usr/bin/env node
// Draws the maker's circular stamp as a self-contained SVG: every letter is
// turned into its outline (Roboto, from the PDF engine's font bundle), so that
// the stamp looks the same in every browser and in ImageMagick, with no font.
// Run it again after changing the texts, then scripts/rendre-medias-editeur.sh.
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const fontkit = require('@foliojs-fork/fontkit');
const vfs = require('pdfmake/build/vfs_fonts.js');
const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const cible = join(web, 'assets', 'medias', 'editeur', 'cachet-zephal.svg');

const ENCRE = '#1D3F91';
const C = 200; // centre of the 400 × 400 drawing
const police = fontkit.create(Buffer.from(vfs['Roboto-Medium.ttf'], 'base64'));
const gras = police; // Roboto-Medium is the bundle's bold face

const r2 = (x) => Math.round(x * 100) / 100;

/** Outline of a text, laid on a straight baseline from (0,0), with its total width. */
function contours(texte, taille, espacement = 0, fonte = police) {
  const echelle = taille / fonte.unitsPerEm;
  const course = fonte.layout(texte);
  const glyphes = [];
  let x = 0;
  course.glyphs.forEach((glyphe, i) => {
    const avance = course.positions[i].xAdvance * echelle;
    glyphes.push({ d: glyphe.path.toSVG(), x, avance, echelle });
    x += avance + espacement;
  });
  return { glyphes, largeur: x - espacement };
}

/** A text centred on an arc: above the centre it reads clockwise, below it reads left to right upright. */
function texteSurArc(texte, rayon, angleCentreDeg, taille, espacement, enHaut) {
  const { glyphes, largeur } = contours(texte, taille, espacement);
  const parRadian = rayon;
  const debut = (angleCentreDeg * Math.PI) / 180 + (enHaut ? -1 : 1) * (largeur / 2 / parRadian);
  return glyphes
    .map(({ d, x, avance, echelle }) => {
      const milieu = x + avance / 2;
      const angle = debut + (enHaut ? 1 : -1) * (milieu / parRadian);
      const px = C + rayon * Math.cos(angle);
      const py = C + rayon * Math.sin(angle);
      const rotation = (angle * 180) / Math.PI + (enHaut ? 90 : -90);
      return `<path transform="translate(${r2(px)} ${r2(py)}) rotate(${r2(rotation)}) translate(${r2(-avance / 2)} 0) scale(${r2(echelle * 1000) / 1000} ${-r2(echelle * 1000) / 1000})" d="${d}"/>`;
    })
    .join('\n    ');
}

/** A text centred horizontally on (C, y) baseline. */
function texteCentre(texte, y, taille, espacement = 0, fonte = police) {
  const { glyphes, largeur } = contours(texte, taille, espacement, fonte);
  const x0 = C - largeur / 2;
  return glyphes
    .map(
      ({ d, x, echelle }) =>
        `<path transform="translate(${r2(x0 + x)} ${y}) scale(${r2(echelle * 1000) / 1000} ${-r2(echelle * 1000) / 1000})" d="${d}"/>`,
    )
    .join('\n    ');
}

function etoile(cx, cy, r) {
  const points = [];
  for (let i = 0; i < 10; i++) {
    const a = -Math.PI / 2 + (i * Math.PI) / 5;
    const rr = i % 2 === 0 ? r : r * 0.42;
    points.push(`${r2(cx + rr * Math.cos(a))},${r2(cy + rr * Math.sin(a))}`);
  }
  return `<polygon points="${points.join(' ')}"/>`;
}

const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">
  <title>Cachet circulaire officiel ZEPHAL</title>
  <g fill="none" stroke="${ENCRE}">
    <circle cx="${C}" cy="${C}" r="188" stroke-width="9"/>
    <circle cx="${C}" cy="${C}" r="174" stroke-width="2.5"/>
    <circle cx="${C}" cy="${C}" r="118" stroke-width="3.5"/>
    <circle cx="${C}" cy="${C}" r="110" stroke-width="1.5" stroke-dasharray="3 4"/>
  </g>
  <g fill="${ENCRE}" stroke="none">
    ${texteSurArc('FORMATION OFFICIELLE', 137, -90, 27, 2, true)}
    ${texteSurArc('BRAZZAVILLE · CONGO', 157, 90, 27, 2.2, false)}
    ${etoile(C - 146, C + 4, 10)}
    ${etoile(C + 146, C + 4, 10)}
  </g>
  <g transform="translate(${C - 33} ${C - 96}) scale(0.66)" fill="none" stroke="${ENCRE}" stroke-linecap="round">
    <circle cx="48" cy="54" r="25" stroke-width="5"/>
    <ellipse cx="48" cy="54" rx="10.5" ry="25" stroke-width="3.5"/>
    <path d="M23 54 H73" stroke-width="3.5"/>
    <path d="M13 74 C 30 97, 86 86, 84 28" stroke-width="5.5"/>
    <path d="M84 13 L92 30 L84 26.5 L76 30 Z" fill="${ENCRE}" stroke-width="2" stroke-linejoin="round"/>
  </g>
  <g fill="${ENCRE}" stroke="none">
    ${texteCentre('ZEPHAL', C + 20, 44, 2.5, gras)}
    ${texteCentre('CERTIFIÉ CONFORME', C + 50, 15.5, 1.4)}
    ${etoile(C - 24, C + 74, 7)}
    ${etoile(C, C + 74, 7)}
    ${etoile(C + 24, C + 74, 7)}
  </g>
</svg>
`;

writeFileSync(cible, svg);
console.log(`cachet écrit : ${cible}`);
