// Arithmetic in GF(256) with the reducing polynomial x^8 + x^4 + x^3 + x^2 + 1
// (0x11D) and primitive element 2, and the Reed–Solomon error-correction
// codewords built on it.

const POLYNOME_REDUCTION = 0x11d;

// The second half of the exponent table repeats the first 255 values, so that
// exp[log a + log b] needs no reduction modulo 255.
const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= POLYNOME_REDUCTION;
  }
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
}

/** α^i for 0 <= i < 512. */
export function gfPuissance(i: number): number {
  return EXP[i];
}

/** Product of two field elements. */
export function gfMultiplier(a: number, b: number): number {
  return a === 0 || b === 0 ? 0 : EXP[LOG[a] + LOG[b]];
}

/**
 * Generator polynomial of degree `degre`: the product of (x − α^i) for i from
 * 0 to degre − 1, coefficients from the highest power down (the first is 1).
 */
export function polynomeGenerateur(degre: number): Uint8Array {
  let poly = Uint8Array.of(1);
  for (let i = 0; i < degre; i++) {
    const suivant = new Uint8Array(poly.length + 1);
    const racine = EXP[i];
    for (let j = 0; j < poly.length; j++) {
      // Subtraction is XOR in GF(2^8): (x − r) = (x + r).
      suivant[j] ^= poly[j];
      suivant[j + 1] ^= gfMultiplier(poly[j], racine);
    }
    poly = suivant;
  }
  return poly;
}

/**
 * The `degre` error-correction codewords of a block: the remainder of the
 * block followed by `degre` zero bytes, divided by the generator polynomial.
 */
export function resteReedSolomon(bloc: Uint8Array, degre: number): Uint8Array {
  const generateur = polynomeGenerateur(degre);
  const travail = new Uint8Array(bloc.length + degre);
  travail.set(bloc);
  for (let i = 0; i < bloc.length; i++) {
    const facteur = travail[i];
    if (facteur === 0) continue;
    for (let j = 1; j <= degre; j++) travail[i + j] ^= gfMultiplier(generateur[j], facteur);
  }
  return travail.slice(bloc.length);
}
