// Module matrix of a QR symbol: function patterns, data placement with mask
// 000, format and version information.
import { construireCodewordsDonnees, sequenceFinale } from './codewords';
import { INFO_FORMAT_L_MASQUE_0, INFO_VERSION, OCTETS_MAX_QR, VERSIONS_QR, versionPourOctets } from './versions';

export interface SymboleQr {
  version: number;
  /** Modules per side, without the quiet zone. */
  taille: number;
  /** modules[r][c] is true for a dark module (row r from the top, column c from the left). */
  modules: boolean[][];
  /** The bytes actually encoded. */
  octets: Uint8Array;
  /** True when the text was longer than the largest version holds and was cut. */
  tronque: boolean;
}

/**
 * Keeps at most OCTETS_MAX_QR bytes, cut before a UTF-8 sequence that would
 * not fit whole, so that a reader never sees half a character.
 */
function octetsAEncoder(texte: string): { octets: Uint8Array; tronque: boolean } {
  const tous = new TextEncoder().encode(texte);
  if (tous.length <= OCTETS_MAX_QR) return { octets: tous, tronque: false };
  let fin = OCTETS_MAX_QR;
  while (fin > 0 && (tous[fin] & 0xc0) === 0x80) fin--;
  return { octets: tous.slice(0, fin), tronque: true };
}

class Grille {
  readonly modules: boolean[][];
  readonly fonction: boolean[][];
  constructor(readonly n: number) {
    this.modules = Array.from({ length: n }, () => new Array<boolean>(n).fill(false));
    this.fonction = Array.from({ length: n }, () => new Array<boolean>(n).fill(false));
  }
  fixer(r: number, c: number, sombre: boolean): void {
    this.modules[r][c] = sombre;
    this.fonction[r][c] = true;
  }
}

function placerReperes(g: Grille): void {
  const n = g.n;
  for (const [r0, c0] of [
    [0, 0],
    [0, n - 7],
    [n - 7, 0],
  ]) {
    // The 9 × 9 area includes the light separator around the 7 × 7 pattern.
    for (let dr = -1; dr <= 7; dr++) {
      for (let dc = -1; dc <= 7; dc++) {
        const r = r0 + dr;
        const c = c0 + dc;
        if (r < 0 || r >= n || c < 0 || c >= n) continue;
        const dansMotif = dr >= 0 && dr <= 6 && dc >= 0 && dc <= 6;
        const anneau = dr === 0 || dr === 6 || dc === 0 || dc === 6;
        const centre = dr >= 2 && dr <= 4 && dc >= 2 && dc <= 4;
        g.fixer(r, c, dansMotif && (anneau || centre));
      }
    }
  }
}

function placerSynchronisation(g: Grille): void {
  for (let i = 8; i <= g.n - 9; i++) {
    g.fixer(6, i, i % 2 === 0);
    g.fixer(i, 6, i % 2 === 0);
  }
}

function placerAlignements(g: Grille, centres: readonly number[]): void {
  const n = g.n;
  for (const r of centres) {
    for (const c of centres) {
      // These three would overlap the finder patterns.
      if ((r === 6 && c === 6) || (r === 6 && c === n - 7) || (r === n - 7 && c === 6)) continue;
      for (let dr = -2; dr <= 2; dr++) {
        for (let dc = -2; dc <= 2; dc++) g.fixer(r + dr, c + dc, Math.max(Math.abs(dr), Math.abs(dc)) !== 1);
      }
    }
  }
}

function reserverFormat(g: Grille): void {
  const n = g.n;
  for (let i = 0; i <= 8; i++) {
    if (i === 6) continue; // timing modules
    g.fonction[8][i] = true;
    g.fonction[i][8] = true;
  }
  for (let i = n - 8; i < n; i++) {
    g.fonction[8][i] = true;
    g.fonction[i][8] = true;
  }
}

function placerInfoVersion(g: Grille, info: number): void {
  const n = g.n;
  for (let i = 0; i < 18; i++) {
    const sombre = ((info >>> i) & 1) === 1;
    const a = Math.floor(i / 3);
    const b = n - 11 + (i % 3);
    g.fixer(a, b, sombre);
    g.fixer(b, a, sombre);
  }
}

function placerDonnees(g: Grille, sequence: Uint8Array): void {
  const n = g.n;
  const totalBits = sequence.length * 8;
  let indice = 0;
  let montant = true;
  for (let droite = n - 1; droite >= 1; droite -= 2) {
    if (droite === 6) droite = 5; // the vertical timing pattern takes column 6
    for (let k = 0; k < n; k++) {
      const r = montant ? n - 1 - k : k;
      for (const c of [droite, droite - 1]) {
        if (g.fonction[r][c]) continue;
        let bit = false;
        if (indice < totalBits) {
          bit = ((sequence[indice >>> 3] >>> (7 - (indice & 7))) & 1) === 1;
          indice++;
        }
        // Mask 000: invert where (r + c) is even.
        g.modules[r][c] = (r + c) % 2 === 0 ? !bit : bit;
      }
    }
    montant = !montant;
  }
}

function placerFormat(g: Grille): void {
  const n = g.n;
  for (let i = 0; i < 15; i++) {
    const sombre = ((INFO_FORMAT_L_MASQUE_0 >>> i) & 1) === 1;
    const ligneColonne8 = i <= 5 ? i : i === 6 ? 7 : i === 7 ? 8 : n - 15 + i;
    g.fixer(ligneColonne8, 8, sombre);
    const colonneLigne8 = i <= 7 ? n - 1 - i : i === 8 ? 7 : 14 - i;
    g.fixer(8, colonneLigne8, sombre);
  }
}

/**
 * The QR symbol (level L, byte mode, mask 000) of the UTF-8 bytes of `texte`,
 * in the smallest version from 1 to 8 that holds them. A longer text keeps only
 * what version 8 holds.
 */
export function construireSymboleQr(texte: string): SymboleQr {
  const { octets, tronque } = octetsAEncoder(texte);
  const version = versionPourOctets(octets.length) ?? VERSIONS_QR[VERSIONS_QR.length - 1];
  const g = new Grille(version.taille);
  placerReperes(g);
  placerSynchronisation(g);
  placerAlignements(g, version.centresAlignement);
  g.fixer(g.n - 8, 8, true);
  reserverFormat(g);
  const infoVersion = INFO_VERSION[version.version];
  if (infoVersion !== undefined) placerInfoVersion(g, infoVersion);
  placerDonnees(g, sequenceFinale(construireCodewordsDonnees(octets, version), version));
  placerFormat(g);
  return { version: version.version, taille: version.taille, modules: g.modules, octets, tronque };
}
