// Credential hash shared by the main device, the LAN client and the LAN host:
// PBKDF2-HMAC-SHA-256, 600,000 iterations, 32 bytes, lowercase hex. Every path
// must give bit-identical results, since the host only compares hashes.
//
// Web Crypto derives off the interface thread. Pages that are not a secure
// context (a collaborator's phone on http://192.168.x.x) have no crypto.subtle:
// there our WebAssembly PBKDF2 runs in a worker (the audited @noble/hashes
// library where the page cannot run WebAssembly), or on this thread yielding to
// the interface between slices when no worker can be started.
import { bytesToHex, hexToBytes, utf8ToBytes } from '@noble/hashes/utils.js';
import { octetsAleatoires } from '../core/crypto/aleatoire';
import { octetsEnHex } from '../core/crypto/empreinte';
import type { DemandeHachage, MoteurHachage, ResultatDerivation } from './derivation-sans-webcrypto';

export type { DemandeHachage, MoteurHachage, ResultatDerivation };

export const ITERATIONS_SECRET = 600_000;
export const OCTETS_SEL = 16;
const OCTETS_HASH = 32;
/** How often the derivation gives the interface thread back when it runs there, in ms. */
const PAUSE_INTERFACE_MS = 10;

let iterationsEnVigueur = ITERATIONS_SECRET;

/**
 * Unit tests only (their setup file): a lower count keeps tests of account logic from spending a second
 * or two per hash; without argument, back to the real count. The application never calls it.
 */
export function definirIterationsSecret(iterations: number = ITERATIONS_SECRET): void {
  iterationsEnVigueur = iterations;
}

/** Hash of a PIN or password with a salt given as hex text. Rejects on a malformed salt. */
export async function hacherSecret(
  secret: string,
  selHex: string,
  iterations: number = iterationsEnVigueur,
): Promise<string> {
  const demande = { secret, selHex, iterations };
  return webCryptoDisponible() ? hacherWebCrypto(demande) : hacherSansWebCrypto(demande);
}

export function webCryptoDisponible(): boolean {
  return typeof globalThis.crypto?.subtle?.importKey === 'function';
}

export async function hacherWebCrypto({ secret, selHex, iterations }: DemandeHachage): Promise<string> {
  const subtle = globalThis.crypto.subtle;
  const cle = await subtle.importKey('raw', utf8ToBytes(secret), 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: hexToBytes(selHex), iterations },
    cle,
    OCTETS_HASH * 8,
  );
  return bytesToHex(new Uint8Array(bits));
}

/** Without Web Crypto: in a worker when the page can start one, else yielding on this thread. */
export async function hacherSansWebCrypto(demande: DemandeHachage): Promise<string> {
  hexToBytes(demande.selHex); // reject a malformed salt before starting a worker
  if (typeof Worker !== 'undefined') {
    try {
      return (await hacherDansWorker(demande)).hash;
    } catch {
      // A worker that cannot start (blocked by policy, unsupported) falls through.
    }
  }
  return hacherEnTranches(demande);
}

/**
 * Runs on the calling thread, giving control back to the interface every few milliseconds. Loaded
 * on first use: secure pages never need the module or the library.
 */
export async function hacherEnTranches(demande: DemandeHachage): Promise<string> {
  const { deriverSansWebCrypto } = await import('./derivation-sans-webcrypto');
  return (await deriverSansWebCrypto(demande, { pauseMs: PAUSE_INTERFACE_MS })).hash;
}

/**
 * In a worker of its own. `moteur` forces one engine (the benchmark compares them); the answer
 * says which one ran.
 */
export function hacherDansWorker(demande: DemandeHachage, moteur?: MoteurHachage): Promise<ResultatDerivation> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./pbkdf2.worker.ts', import.meta.url), { type: 'module' });
    const fin = () => worker.terminate();
    worker.onmessage = (evenement: MessageEvent<Partial<ResultatDerivation> & { erreur?: string }>) => {
      fin();
      const { hash, moteur: utilise, erreur } = evenement.data ?? {};
      if (typeof hash === 'string' && utilise) resolve({ hash, moteur: utilise });
      else reject(new Error(erreur ?? 'Calcul de l’empreinte impossible.'));
    };
    worker.onerror = (evenement) => {
      evenement.preventDefault();
      fin();
      reject(new Error('Worker indisponible.'));
    };
    worker.postMessage({ ...demande, moteur });
  });
}

/** A fresh salt from the platform's secure random source, as lowercase hex. */
export function genererSel(octets: number = OCTETS_SEL): string {
  return octetsEnHex(octetsAleatoires(octets));
}
