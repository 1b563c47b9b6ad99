// Standard Base64 (with padding) of the bytes and texts handed to the file delivery.

/** Bytes converted per step, so that large files stay within the script engine's argument limits. */
const TAILLE_TRANCHE = 32_768;

/** The platform's own encoder and decoder, where the script engine has them (recent Chromium and WebKit). */
type OctetsNatifs = Uint8Array & { toBase64?: () => string };
const fromBase64 = (Uint8Array as unknown as { fromBase64?: (texte: string) => Uint8Array }).fromBase64;

export function base64DepuisOctets(octets: Uint8Array): string {
  const natif = (octets as OctetsNatifs).toBase64;
  if (typeof natif === 'function') return natif.call(octets);
  // Pieces joined once: appending to one growing string costs seconds for a backup of tens of MB.
  const morceaux: string[] = [];
  for (let debut = 0; debut < octets.length; debut += TAILLE_TRANCHE) {
    morceaux.push(String.fromCharCode(...octets.subarray(debut, debut + TAILLE_TRANCHE)));
  }
  return btoa(morceaux.join(''));
}

/** Text files (CSV, JSON): UTF-8, then standard Base64 with padding. */
export function base64DepuisTexte(texte: string): string {
  return base64DepuisOctets(new TextEncoder().encode(texte));
}

export function octetsDepuisBase64(contenu: string): Uint8Array {
  if (typeof fromBase64 === 'function') return fromBase64(contenu);
  const binaire = atob(contenu);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}
