// The supported subset of QR Code model 2: versions 1 to 8, error-correction
// level L, byte mode, mask pattern 000.

export interface VersionQr {
  version: number;
  /** Modules per side. */
  taille: number;
  codewordsDonnees: number;
  ecParBloc: number;
  blocs: number;
  centresAlignement: readonly number[];
}

export const VERSIONS_QR: readonly VersionQr[] = [
  { version: 1, taille: 21, codewordsDonnees: 19, ecParBloc: 7, blocs: 1, centresAlignement: [] },
  { version: 2, taille: 25, codewordsDonnees: 34, ecParBloc: 10, blocs: 1, centresAlignement: [6, 18] },
  { version: 3, taille: 29, codewordsDonnees: 55, ecParBloc: 15, blocs: 1, centresAlignement: [6, 22] },
  { version: 4, taille: 33, codewordsDonnees: 80, ecParBloc: 20, blocs: 1, centresAlignement: [6, 26] },
  { version: 5, taille: 37, codewordsDonnees: 108, ecParBloc: 26, blocs: 1, centresAlignement: [6, 30] },
  { version: 6, taille: 41, codewordsDonnees: 136, ecParBloc: 18, blocs: 2, centresAlignement: [6, 34] },
  { version: 7, taille: 45, codewordsDonnees: 156, ecParBloc: 20, blocs: 2, centresAlignement: [6, 22, 38] },
  { version: 8, taille: 49, codewordsDonnees: 194, ecParBloc: 24, blocs: 2, centresAlignement: [6, 24, 42] },
];

/** Byte-mode overhead in whole codewords: 4-bit mode, 8-bit count, terminator. */
const SURCOUT_OCTETS = 2;

/** Largest input of the largest supported version, in bytes. */
export const OCTETS_MAX_QR = VERSIONS_QR[VERSIONS_QR.length - 1].codewordsDonnees - SURCOUT_OCTETS;

/** Format information for level L and mask 000, BCH code and XOR mask applied. */
export const INFO_FORMAT_L_MASQUE_0 = 0x77c4;

/** 18-bit version information, for the versions that carry it. */
export const INFO_VERSION: Readonly<Record<number, number>> = { 7: 0x07c94, 8: 0x085bc };

/** The smallest version that holds `octets` bytes, or undefined when none does. */
export function versionPourOctets(octets: number): VersionQr | undefined {
  return VERSIONS_QR.find((v) => v.codewordsDonnees >= octets + SURCOUT_OCTETS);
}
