// Characters the PDF font cannot draw. The embedded Roboto covers Latin, Greek, Cyrillic and the
// usual punctuation (œ, €, « », …, –) but no arrows, ticks or emoji: pdfmake would draw an empty
// box for them. Each such character is replaced by a readable equivalent before rendering, and the
// French no-break spaces are set (typographieFr).
import { typographieFr } from '../core/typographie';

/**
 * Code point ranges of Roboto (Regular and Medium have the same set), read from the font's cmap.
 * Regenerate it if the font bundle changes.
 */
const PLAGES_ROBOTO: ReadonlyArray<readonly [number, number]> = [
  [13, 13],
  [32, 126],
  [160, 383],
  [399, 399],
  [402, 402],
  [416, 417],
  [431, 432],
  [496, 496],
  [506, 511],
  [536, 539],
  [567, 567],
  [601, 601],
  [700, 700],
  [710, 711],
  [713, 713],
  [728, 733],
  [755, 755],
  [768, 769],
  [771, 771],
  [777, 777],
  [783, 783],
  [803, 803],
  [900, 906],
  [908, 908],
  [910, 929],
  [931, 974],
  [977, 978],
  [982, 982],
  [1024, 1158],
  [1160, 1299],
  [7680, 7681],
  [7742, 7743],
  [7808, 7813],
  [7838, 7838],
  [7840, 7929],
  [8013, 8013],
  [8192, 8203],
  [8208, 8209],
  [8211, 8213],
  [8215, 8222],
  [8224, 8226],
  [8229, 8231],
  [8240, 8240],
  [8242, 8243],
  [8249, 8250],
  [8252, 8252],
  [8260, 8260],
  [8304, 8304],
  [8308, 8334],
  [8355, 8356],
  [8358, 8364],
  [8369, 8369],
  [8377, 8378],
  [8380, 8381],
  [8385, 8385],
  [8453, 8453],
  [8467, 8467],
  [8470, 8470],
  [8482, 8482],
  [8486, 8486],
  [8494, 8494],
  [8539, 8542],
  [8706, 8706],
  [8710, 8710],
  [8719, 8719],
  [8721, 8722],
  [8730, 8730],
  [8734, 8734],
  [8747, 8747],
  [8776, 8776],
  [8800, 8800],
  [8804, 8805],
  [9632, 9632],
  [9674, 9675],
  [9679, 9679],
  [64257, 64260],
];

export function estCouvertParPolice(codePoint: number): boolean {
  let bas = 0;
  let haut = PLAGES_ROBOTO.length - 1;
  while (bas <= haut) {
    const milieu = (bas + haut) >> 1;
    const [debut, fin] = PLAGES_ROBOTO[milieu];
    if (codePoint < debut) haut = milieu - 1;
    else if (codePoint > fin) bas = milieu + 1;
    else return true;
  }
  return false;
}

/** Readable equivalents of what people type in notes and the font lacks. */
const EQUIVALENTS: Readonly<Record<string, string>> = {
  '→': '->',
  '⟶': '->',
  '➜': '->',
  '➔': '->',
  '➡': '->',
  '⇒': '=>',
  '⟹': '=>',
  '←': '<-',
  '⟵': '<-',
  '⬅': '<-',
  '⇐': '<=',
  '↔': '<->',
  '⇔': '<=>',
  '↑': '^',
  '⬆': '^',
  '↓': 'v',
  '⬇': 'v',
  '✓': 'OK',
  '✔': 'OK',
  '☑': '[x]',
  '✅': '[x]',
  '☒': '[x]',
  '☐': '[ ]',
  '✗': 'x',
  '✘': 'x',
  '❌': 'x',
  '★': '*',
  '☆': '*',
  '⭐': '*',
  '▪': '•',
  '▫': '•',
  '◦': '•',
  '‣': '•',
  '⁃': '-',
  '□': '[ ]',
  '■': '■',
  '≈': '≈',
  '≠': '≠',
  '≤': '≤',
  '≥': '≥',
  '⚠': '(!)',
  '☎': 'Tél.',
  '📞': 'Tél.',
  '✈': 'avion',
  '✉': 'courriel',
  '\u202F': '\u00A0',
  '\u2007': ' ',
  '\u2060': '',
  '\u200D': '',
  '\uFE0F': '',
  '\uFE0E': '',
};

/** A character the font lacks becomes its equivalent, else its decomposition, else "?". */
function remplacer(caractere: string): string {
  const equivalent = EQUIVALENTS[caractere];
  if (equivalent !== undefined) return equivalent;
  const code = caractere.codePointAt(0) ?? 0;
  if (estCouvertParPolice(code)) return caractere;
  // Control characters other than line breaks and tabs draw nothing useful.
  if (code < 32) return caractere === '\n' || caractere === '\t' ? caractere : '';
  const decompose = caractere.normalize('NFKD').replace(/[\u0300-\u036f]/g, '');
  if (decompose !== '' && [...decompose].every((c) => estCouvertParPolice(c.codePointAt(0) ?? 0))) return decompose;
  return '?';
}

/** The text as the PDF will draw it: no empty boxes, French no-break spaces. */
export function textePourPdf(texte: string): string {
  let resultat = '';
  for (const caractere of texte) {
    const code = caractere.codePointAt(0) ?? 0;
    resultat += estCouvertParPolice(code) && EQUIVALENTS[caractere] === undefined ? caractere : remplacer(caractere);
  }
  return typographieFr(resultat);
}

/** Keys whose strings are data, never drawn as text. */
const CLES_NON_TEXTE = new Set([
  'image',
  'svg',
  'canvas',
  'fillColor',
  'color',
  'font',
  'alignment',
  'style',
  'link',
  'qr',
]);

/**
 * A copy of a pdfmake definition whose drawn texts went through textePourPdf. Functions (table
 * layouts, footers) are kept as they are; a footer function's result is prepared when called.
 */
export function preparerDefinitionPdf<T>(definition: T): T {
  return preparer(definition, '') as T;
}

function preparer(valeur: unknown, cle: string): unknown {
  if (typeof valeur === 'string') return cle === 'text' || cle === '' ? textePourPdf(valeur) : valeur;
  if (typeof valeur === 'function') {
    if (cle !== 'footer' && cle !== 'header') return valeur;
    const fonction = valeur as (...args: unknown[]) => unknown;
    return (...args: unknown[]) => preparer(fonction(...args), '');
  }
  if (Array.isArray(valeur)) return valeur.map((element) => preparer(element, cle === 'text' ? 'text' : ''));
  if (valeur && typeof valeur === 'object') {
    const copie: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(valeur)) copie[k] = CLES_NON_TEXTE.has(k) ? v : preparer(v, k);
    return copie;
  }
  return valeur;
}
