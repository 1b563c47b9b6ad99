// SHA-256 of a text, as 64 lowercase hexadecimal characters.
//
// Pages served to collaborators over plain http on the LAN are not secure
// contexts: browsers give them no `crypto.subtle`. There, and wherever a
// digest must be computed synchronously (inside an IndexedDB transaction,
// which commits as soon as it waits on anything but its own requests), the
// audited @noble/hashes implementation gives bit-identical results.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

/** Lowercase hexadecimal, two characters per byte, high nibble first. */
export function octetsEnHex(octets: Uint8Array): string {
  return bytesToHex(octets);
}

function subtleDisponible(): SubtleCrypto | undefined {
  const c = (globalThis as { crypto?: Crypto }).crypto;
  return c && c.subtle && typeof c.subtle.digest === 'function' ? c.subtle : undefined;
}

/** Synchronous SHA-256 (library implementation), same result as `empreinteSha256`. */
export function empreinteSha256Synchrone(texte: string): string {
  return bytesToHex(sha256(utf8ToBytes(texte)));
}

/** SHA-256 of the UTF-8 bytes of a text: the platform's native digest when present. */
export async function empreinteSha256(texte: string): Promise<string> {
  const subtle = subtleDisponible();
  if (!subtle) return empreinteSha256Synchrone(texte);
  const octets = new TextEncoder().encode(texte);
  const digest = await subtle.digest('SHA-256', octets);
  return bytesToHex(new Uint8Array(digest));
}
