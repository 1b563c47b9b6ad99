import { describe, expect, it } from 'vitest';
import { construireCodewordsDonnees, decouperBlocs, sequenceFinale } from './codewords';
import { gfMultiplier, gfPuissance, resteReedSolomon } from './galois';
import { construireSymboleQr } from './matrice';
import { VERSIONS_QR } from './versions';

const bits = (modules: boolean[]) => modules.map((m) => (m ? '1' : '0')).join('');

/** Evaluates a codeword polynomial (highest power first) at x. */
function evaluer(poly: Uint8Array, x: number): number {
  let y = 0;
  for (const coef of poly) y = gfMultiplier(y, x) ^ coef;
  return y;
}

describe('Reed–Solomon', () => {
  it('reproduit les codewords de correction d’un exemple publié (1-M, "HELLO WORLD")', () => {
    const donnees = Uint8Array.of(32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17);
    expect(Array.from(resteReedSolomon(donnees, 10))).toEqual([196, 35, 39, 119, 235, 215, 231, 226, 93, 23]);
  });

  it.each(VERSIONS_QR.map((v) => [v.version, v] as const))(
    'version %i : chaque bloc suivi de sa correction s’annule en α^0 … α^(e−1)',
    (_n, version) => {
      const donnees = construireCodewordsDonnees(
        new TextEncoder().encode('x'.repeat(version.codewordsDonnees - 2)),
        version,
      );
      for (const bloc of decouperBlocs(donnees, version)) {
        const mot = new Uint8Array([...bloc, ...resteReedSolomon(bloc, version.ecParBloc)]);
        for (let i = 0; i < version.ecParBloc; i++) expect(evaluer(mot, gfPuissance(i))).toBe(0);
      }
    },
  );
});

describe('codewords', () => {
  it.each([
    ['', [0x40, 0x00]],
    ['A', [0x40, 0x14, 0x10]],
  ])('%j : mode octet, compte, terminateur puis 236/17 en alternance', (texte, debut) => {
    const v1 = VERSIONS_QR[0];
    const donnees = Array.from(construireCodewordsDonnees(new TextEncoder().encode(texte), v1));
    const remplissage = Array.from({ length: 19 - debut.length }, (_, i) => (i % 2 === 0 ? 0xec : 0x11));
    expect(donnees).toEqual([...debut, ...remplissage]);
  });

  it('entrelace les deux blocs des versions 6 à 8, données puis corrections', () => {
    const v8 = VERSIONS_QR[7];
    const donnees = Uint8Array.from({ length: 194 }, (_, i) => i);
    const sequence = sequenceFinale(donnees, v8);
    expect(sequence).toHaveLength(194 + 2 * 24);
    expect(Array.from(sequence.slice(0, 6))).toEqual([0, 97, 1, 98, 2, 99]);
    expect(Array.from(sequence.slice(192, 194))).toEqual([96, 193]);
    const ec1 = resteReedSolomon(donnees.slice(0, 97), 24);
    const ec2 = resteReedSolomon(donnees.slice(97), 24);
    expect(Array.from(sequence.slice(194, 198))).toEqual([ec1[0], ec2[0], ec1[1], ec2[1]]);
  });
});

describe('matrice', () => {
  it.each(VERSIONS_QR.map((v) => [v.version, v.taille] as const))(
    'version %i : information de format L / masque 000 aux deux emplacements, module sombre',
    (version, n) => {
      const texte = 'x'.repeat(VERSIONS_QR[version - 1].codewordsDonnees - 2);
      const { modules, taille } = construireSymboleQr(texte);
      expect(taille).toBe(n);
      const ligne8 = modules[8];
      const colonne8 = modules.map((ligne) => ligne[8]);
      // 0x77C4 = 111011111000100, most significant bit at row 8, column 0.
      expect(bits([0, 1, 2, 3, 4, 5, 7, 8].map((c) => ligne8[c]))).toBe('11101111');
      expect(bits(ligne8.slice(n - 8))).toBe('11000100');
      expect(bits([0, 1, 2, 3, 4, 5, 7, 8].map((r) => colonne8[r]))).toBe('00100011');
      expect(bits(colonne8.slice(n - 7))).toBe('1110111');
      expect(modules[n - 8][8]).toBe(true);
    },
  );

  it('version 7 : bloc d’information de version 0x07C94 en haut à droite et en bas à gauche', () => {
    const { version, modules } = construireSymboleQr('v'.repeat(140));
    expect(version).toBe(7);
    const n = 45;
    const hautDroite = [0, 1, 2, 3, 4, 5].map((r) => bits(modules[r].slice(n - 11, n - 8)));
    const basGauche = [0, 1, 2, 3, 4, 5].map((c) => bits([n - 11, n - 10, n - 9].map((r) => modules[r][c])));
    const attendu = ['001', '010', '010', '011', '111', '000'];
    expect(hautDroite).toEqual(attendu);
    expect(basGauche).toEqual(attendu);
  });

  it('version 8 : bloc d’information de version 0x085BC', () => {
    const { version, modules } = construireSymboleQr('w'.repeat(160));
    expect(version).toBe(8);
    const n = 49;
    const hautDroite = [0, 1, 2, 3, 4, 5].map((r) => bits(modules[r].slice(n - 11, n - 8)));
    // 0x085BC read from bit 0: 001 111 011 010 000 100, three bits a row.
    expect(hautDroite).toEqual(['001', '111', '011', '010', '000', '100']);
  });
});
