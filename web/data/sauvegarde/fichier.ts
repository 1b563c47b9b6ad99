// The encrypted backup file: a self-describing JSON object whose byte fields
// are plain arrays of numbers, written with two-space indentation.

export const ITERATIONS_SAUVEGARDE = 600_000;
/**
 * Iterations a file may ask for. Below, the key would be cheap to guess; above, the derivation would
 * hold the restore for minutes (a file asking for 2^53 never ends). Outside: the one refusal message.
 */
export const ITERATIONS_MIN = 100_000;
export const ITERATIONS_MAX = 10_000_000;
export const LONGUEUR_MIN_PHRASE = 6;
export const OCTETS_SEL = 16;
export const OCTETS_IV = 12;
export const OCTETS_TAG = 16;

export const MESSAGE_SAUVEGARDE_INVALIDE = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';

export interface FichierSauvegarde {
  version: number;
  algorithme: string;
  kdf: string;
  iterations: number;
  /** PBKDF2 salt. */
  sel: number[];
  /** AES-GCM initialisation vector. */
  iv: number[];
  /** Ciphertext followed by the 16-byte authentication tag. */
  donnees: number[];
}

/** What decryption needs from a file, checked and converted. */
export interface FichierLu {
  iterations: number;
  sel: Uint8Array<ArrayBuffer>;
  iv: Uint8Array<ArrayBuffer>;
  donnees: Uint8Array<ArrayBuffer>;
}

/** The file object, fields in their fixed order. */
export function construireFichier(
  iterations: number,
  sel: Uint8Array,
  iv: Uint8Array,
  donnees: Uint8Array,
): FichierSauvegarde {
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations,
    sel: Array.from(sel),
    iv: Array.from(iv),
    donnees: Array.from(donnees),
  };
}

/** The file's text: one number per line inside the arrays, as a standard pretty-printer writes it. */
export function serialiserFichier(fichier: FichierSauvegarde): string {
  return JSON.stringify(fichier, null, 2);
}

const ascii = (texte: string) => new TextEncoder().encode(texte);
/** The line of each byte value inside an array: four spaces, then the number. */
const LIGNES_OCTETS: readonly Uint8Array[] = Array.from({ length: 256 }, (_v, n) => ascii(`    ${n}`));
const DEBUT_TABLEAU = ascii('[\n');
const SEPARATEUR = ascii(',\n');
const FIN_TABLEAU = ascii('\n  ]');
const TABLEAU_VIDE = ascii('[]');

function longueurTableau(octets: Uint8Array): number {
  if (octets.length === 0) return TABLEAU_VIDE.length;
  let n = DEBUT_TABLEAU.length + FIN_TABLEAU.length + SEPARATEUR.length * (octets.length - 1);
  for (let i = 0; i < octets.length; i++) n += LIGNES_OCTETS[octets[i]].length;
  return n;
}

/**
 * The file's UTF-8 bytes written straight from the byte arrays: the same bytes
 * as `serialiserFichier(construireFichier(...))`, without building an array of
 * millions of numbers and a text of tens of MB first (seconds for a large backup).
 */
export function octetsFichier(iterations: number, sel: Uint8Array, iv: Uint8Array, donnees: Uint8Array): Uint8Array {
  const gabarit = construireFichier(iterations, new Uint8Array(0), new Uint8Array(0), new Uint8Array(0));
  const [avantSel, avantIv, avantDonnees, fin] = serialiserFichier(gabarit).split('[]').map(ascii);
  const tableaux = [sel, iv, donnees];
  const resultat = new Uint8Array(
    avantSel.length +
      avantIv.length +
      avantDonnees.length +
      fin.length +
      tableaux.reduce((n, t) => n + longueurTableau(t), 0),
  );
  let position = 0;
  const ecrire = (morceau: Uint8Array) => {
    resultat.set(morceau, position);
    position += morceau.length;
  };
  [avantSel, avantIv, avantDonnees].forEach((texte, rang) => {
    ecrire(texte);
    const octets = tableaux[rang];
    if (octets.length === 0) return ecrire(TABLEAU_VIDE);
    ecrire(DEBUT_TABLEAU);
    for (let i = 0; i < octets.length; i++) {
      if (i > 0) {
        resultat[position++] = 0x2c; // ","
        resultat[position++] = 0x0a; // "\n"
      }
      const ligne = LIGNES_OCTETS[octets[i]];
      for (let j = 0; j < ligne.length; j++) resultat[position++] = ligne[j];
    }
    ecrire(FIN_TABLEAU);
  });
  ecrire(fin);
  return resultat;
}

/** "sauvegarde-{jj-mm-aaaa-hhmm}.zephal.json", the local time of the export (the host numbers a second one of the same minute). */
export function nomFichierSauvegarde(ms: number): string {
  const d = new Date(ms);
  const deux = (n: number) => String(n).padStart(2, '0');
  return `sauvegarde-${deux(d.getDate())}-${deux(d.getMonth() + 1)}-${d.getFullYear()}-${deux(d.getHours())}${deux(d.getMinutes())}.zephal.json`;
}

function octets(valeur: unknown): Uint8Array<ArrayBuffer> | null {
  if (!Array.isArray(valeur)) return null;
  const resultat = new Uint8Array(valeur.length);
  for (let i = 0; i < valeur.length; i++) {
    const v: unknown = valeur[i];
    if (typeof v !== 'number' || !Number.isInteger(v) || v < 0 || v > 255) return null;
    resultat[i] = v;
  }
  return resultat;
}

/**
 * Checks the fields that decryption reads; `version`, `algorithme` and `kdf`
 * are written but not read. A missing or zero `iterations` means 600,000; other counts outside
 * ITERATIONS_MIN…ITERATIONS_MAX are refused.
 * Returns null when the object cannot be a backup file.
 */
export function lireFichier(valeur: unknown): FichierLu | null {
  if (typeof valeur !== 'object' || valeur === null || Array.isArray(valeur)) return null;
  const objet = valeur as Record<string, unknown>;
  const brut = objet.iterations;
  let iterations = ITERATIONS_SAUVEGARDE;
  if (brut !== undefined && brut !== null && brut !== 0) {
    if (typeof brut !== 'number' || !Number.isSafeInteger(brut) || brut < ITERATIONS_MIN || brut > ITERATIONS_MAX)
      return null;
    iterations = brut;
  }
  const sel = octets(objet.sel);
  const iv = octets(objet.iv);
  const donnees = octets(objet.donnees);
  if (!sel || !iv || iv.length === 0 || !donnees || donnees.length < OCTETS_TAG) return null;
  return { iterations, sel, iv, donnees };
}
