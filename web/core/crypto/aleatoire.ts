// Random identifiers. `crypto.randomUUID` exists only in secure contexts; a
// collaborator's page on the LAN has only `crypto.getRandomValues`, from which
// a version-4 UUID is built the same way (RFC 9562, section 5.4).
import { bytesToHex } from '@noble/hashes/utils.js';

function cryptoGlobal(): Crypto {
  const c = (globalThis as { crypto?: Crypto }).crypto;
  if (!c || typeof c.getRandomValues !== 'function') {
    throw new Error('Générateur aléatoire sécurisé indisponible sur cet appareil.');
  }
  return c;
}

/** `n` bytes from the platform's secure random source. */
export function octetsAleatoires(n: number): Uint8Array {
  const octets = new Uint8Array(n);
  const c = cryptoGlobal();
  // getRandomValues refuses more than 65 536 bytes per call.
  for (let debut = 0; debut < n; debut += 65536) {
    c.getRandomValues(octets.subarray(debut, Math.min(n, debut + 65536)));
  }
  return octets;
}

/** A version-4 UUID built from 16 random bytes. */
export function uuidV4DepuisOctets(octets: Uint8Array): string {
  if (octets.length !== 16) throw new Error('Un UUID demande exactement 16 octets.');
  const o = Uint8Array.from(octets);
  o[6] = (o[6] & 0x0f) | 0x40; // version 4
  o[8] = (o[8] & 0x3f) | 0x80; // variant 10xx
  const h = bytesToHex(o);
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

/** A new random version-4 UUID (36 lowercase characters). */
export function nouvelUuid(): string {
  const c = cryptoGlobal();
  if (typeof c.randomUUID === 'function') return c.randomUUID();
  return uuidV4DepuisOctets(octetsAleatoires(16));
}
