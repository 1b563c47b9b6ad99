// The credential hash where the page has no Web Crypto (not a secure context):
// our WebAssembly module first, the audited @noble/hashes library when the page
// cannot run WebAssembly. Both give the bytes Web Crypto gives.
import { pbkdf2, pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes, utf8ToBytes } from '@noble/hashes/utils.js';
import { chargerPbkdf2Wasm, type Pbkdf2Wasm } from './pbkdf2-wasm';

const OCTETS_HASH = 32;

export type MoteurHachage = 'webassembly' | 'bibliotheque';

export interface DemandeHachage {
  secret: string;
  selHex: string;
  iterations: number;
}

export interface DemandeDerivation extends DemandeHachage {
  /** Forces the library (for the benchmark's comparison); by default WebAssembly when it can run. */
  moteur?: MoteurHachage;
}

export interface ResultatDerivation {
  hash: string;
  moteur: MoteurHachage;
}

export interface OptionsDerivation {
  /** Gives the thread back this often, in ms (on the interface thread); none by default (a worker). */
  pauseMs?: number;
  /** The module's loader; rejects where WebAssembly cannot run. */
  charger?: () => Promise<Pbkdf2Wasm>;
}

let chargement: Promise<Pbkdf2Wasm | null> | null = null;

/** The module, compiled once per thread; null where the page cannot run it. */
function pbkdf2Wasm(charger?: () => Promise<Pbkdf2Wasm>): Promise<Pbkdf2Wasm | null> {
  const sansErreur = (promesse: Promise<Pbkdf2Wasm>) => promesse.catch(() => null);
  if (charger) return sansErreur(charger());
  chargement ??= sansErreur(chargerPbkdf2Wasm());
  return chargement;
}

export async function deriverSansWebCrypto(
  demande: DemandeDerivation,
  { pauseMs, charger }: OptionsDerivation = {},
): Promise<ResultatDerivation> {
  const secret = utf8ToBytes(demande.secret);
  const sel = hexToBytes(demande.selHex);
  if (demande.moteur !== 'bibliotheque') {
    const wasm = await pbkdf2Wasm(charger);
    if (wasm) {
      try {
        const octets = await wasm.deriver(secret, sel, demande.iterations, OCTETS_HASH, pauseMs);
        return { hash: bytesToHex(octets), moteur: 'webassembly' };
      } catch {
        // Its memory could not grow, say: the library decides, and says what is wrong if anything is.
      }
    }
  }
  const options = { c: demande.iterations, dkLen: OCTETS_HASH };
  const octets =
    pauseMs === undefined
      ? pbkdf2(sha256, secret, sel, options)
      : await pbkdf2Async(sha256, secret, sel, { ...options, asyncTick: pauseMs });
  return { hash: bytesToHex(octets), moteur: 'bibliotheque' };
}
