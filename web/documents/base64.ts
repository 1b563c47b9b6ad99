// Standard Base64 (with padding) of the bytes and texts handed to the file delivery.

/** Bytes converted per step, so that large files stay within the script engine's argument limits. */
const TAILLE_TRANCHE = 32_768;

export function base64DepuisOctets(octets: Uint8Array): string {
  let binaire = '';
  for (let debut = 0; debut < octets.length; debut += TAILLE_TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TAILLE_TRANCHE));
  }
  return btoa(binaire);
}

/** Text files (CSV, JSON): UTF-8, then standard Base64 with padding. */
export function base64DepuisTexte(texte: string): string {
  return base64DepuisOctets(new TextEncoder().encode(texte));
}

export function octetsDepuisBase64(contenu: string): Uint8Array {
  const binaire = atob(contenu);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}
