// From the bytes to encode to the final codeword sequence placed in the
// symbol: byte-mode bit stream, padding, Reed–Solomon blocks, interleaving.
import { resteReedSolomon } from './galois';
import type { VersionQr } from './versions';

const INDICATEUR_MODE_OCTET = 0b0100;
const OCTETS_REMPLISSAGE = [0xec, 0x11] as const;

class FluxBits {
  readonly bits: number[] = [];
  ajouter(valeur: number, longueur: number): void {
    for (let i = longueur - 1; i >= 0; i--) this.bits.push((valeur >>> i) & 1);
  }
}

/** The version's data codewords for `octets` (which must fit the version). */
export function construireCodewordsDonnees(octets: Uint8Array, version: VersionQr): Uint8Array {
  const capaciteBits = version.codewordsDonnees * 8;
  const flux = new FluxBits();
  flux.ajouter(INDICATEUR_MODE_OCTET, 4);
  flux.ajouter(octets.length, 8);
  for (const octet of octets) flux.ajouter(octet, 8);
  if (flux.bits.length > capaciteBits) {
    throw new Error(`${octets.length} octets ne tiennent pas dans la version ${version.version}.`);
  }
  flux.ajouter(0, Math.min(4, capaciteBits - flux.bits.length));
  flux.ajouter(0, (8 - (flux.bits.length % 8)) % 8);

  const resultat = new Uint8Array(version.codewordsDonnees);
  const complets = flux.bits.length / 8;
  for (let i = 0; i < complets; i++) {
    let octet = 0;
    for (let b = 0; b < 8; b++) octet = (octet << 1) | flux.bits[i * 8 + b];
    resultat[i] = octet;
  }
  for (let i = complets; i < resultat.length; i++) {
    resultat[i] = OCTETS_REMPLISSAGE[(i - complets) % 2];
  }
  return resultat;
}

/** The data codewords split into the version's blocks of equal length. */
export function decouperBlocs(donnees: Uint8Array, version: VersionQr): Uint8Array[] {
  const longueur = version.codewordsDonnees / version.blocs;
  const blocs: Uint8Array[] = [];
  for (let b = 0; b < version.blocs; b++) blocs.push(donnees.slice(b * longueur, (b + 1) * longueur));
  return blocs;
}

function entrelacer(blocs: readonly Uint8Array[], sortie: number[]): void {
  const longueur = blocs[0].length;
  for (let i = 0; i < longueur; i++) for (const bloc of blocs) sortie.push(bloc[i]);
}

/**
 * The sequence placed in the matrix: data codewords interleaved across the
 * blocks, then the error-correction codewords interleaved the same way.
 */
export function sequenceFinale(donnees: Uint8Array, version: VersionQr): Uint8Array {
  const blocs = decouperBlocs(donnees, version);
  const corrections = blocs.map((bloc) => resteReedSolomon(bloc, version.ecParBloc));
  const sortie: number[] = [];
  entrelacer(blocs, sortie);
  entrelacer(corrections, sortie);
  return Uint8Array.from(sortie);
}
