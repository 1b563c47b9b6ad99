// Derives the credential hash away from the interface thread on pages that have
// no Web Crypto (not a secure context). Same parameters as hacherSecret.
import { pbkdf2 } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes, utf8ToBytes } from '@noble/hashes/utils.js';

interface Demande {
  secret: string;
  selHex: string;
  iterations: number;
}

self.onmessage = (evenement: MessageEvent<Demande>) => {
  try {
    const { secret, selHex, iterations } = evenement.data;
    const octets = pbkdf2(sha256, utf8ToBytes(secret), hexToBytes(selHex), { c: iterations, dkLen: 32 });
    self.postMessage({ hash: bytesToHex(octets) });
  } catch (erreur) {
    self.postMessage({ erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
