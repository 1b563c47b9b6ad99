// Credential hash shared by the main device, the LAN client and the LAN host:
// PBKDF2-HMAC-SHA-256, 600,000 iterations, 32 bytes, lowercase hex. Every path
// must give bit-identical results, since the host only compares hashes.
//
// Web Crypto derives off the interface thread. Pages that are not a secure
// context (a collaborator's phone on http://192.168.x.x) have no crypto.subtle:
// there the audited @noble/hashes implementation runs in a worker, or yields to
// the interface between slices when no worker can be started.
import { pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes, utf8ToBytes } from '@noble/hashes/utils.js';
import { octetsAleatoires } from '../core/crypto/aleatoire';
import { octetsEnHex } from '../core/crypto/empreinte';

export const ITERATIONS_SECRET = 600_000;
export const OCTETS_SEL = 16;
const OCTETS_HASH = 32;

export interface DemandeHachage {
  secret: string;
  selHex: string;
  iterations: number;
}

/** Hash of a PIN or password with a salt given as hex text. Rejects on a malformed salt. */
export async function hacherSecret(
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_SECRET,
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

/** The library path: in a worker when the page can start one, else yielding on this thread. */
export async function hacherSansWebCrypto(demande: DemandeHachage): Promise<string> {
  hexToBytes(demande.selHex); // reject a malformed salt before starting a worker
  if (typeof Worker !== 'undefined') {
    try {
      return await hacherDansWorker(demande);
    } catch {
      // A worker that cannot start (blocked by policy, unsupported) falls through.
    }
  }
  return hacherEnTranches(demande);
}

/** Runs on the calling thread, giving control back to the interface every few milliseconds. */
export async function hacherEnTranches({ secret, selHex, iterations }: DemandeHachage): Promise<string> {
  const octets = await pbkdf2Async(sha256, utf8ToBytes(secret), hexToBytes(selHex), {
    c: iterations,
    dkLen: OCTETS_HASH,
    asyncTick: 10,
  });
  return bytesToHex(octets);
}

function hacherDansWorker(demande: DemandeHachage): Promise<string> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./pbkdf2.worker.ts', import.meta.url), { type: 'module' });
    const fin = () => worker.terminate();
    worker.onmessage = (evenement: MessageEvent<{ hash?: string; erreur?: string }>) => {
      fin();
      if (typeof evenement.data?.hash === 'string') resolve(evenement.data.hash);
      else reject(new Error(evenement.data?.erreur ?? 'Calcul de l’empreinte impossible.'));
    };
    worker.onerror = (evenement) => {
      evenement.preventDefault();
      fin();
      reject(new Error('Worker indisponible.'));
    };
    worker.postMessage(demande);
  });
}

/** A fresh salt from the platform's secure random source, as lowercase hex. */
export function genererSel(octets: number = OCTETS_SEL): string {
  return octetsEnHex(octetsAleatoires(octets));
}
