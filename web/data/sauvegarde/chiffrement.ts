// Backup encryption: PBKDF2-HMAC-SHA-256 key derivation and AES-256-GCM, with
// the platform's Web Crypto (the main device's page is a secure context).
import { octetsAleatoires } from '../../core/crypto/aleatoire';
import {
  construireFichier,
  ITERATIONS_SAUVEGARDE,
  LONGUEUR_MIN_PHRASE,
  lireFichier,
  MESSAGE_SAUVEGARDE_INVALIDE,
  OCTETS_IV,
  OCTETS_SEL,
  type FichierSauvegarde,
} from './fichier';
import type { Echec } from '../../core/resultat';

export const MESSAGE_PHRASE_SAUVEGARDE_COURTE = 'La phrase de sauvegarde doit contenir au moins 6 caractères.';
export const MESSAGE_PHRASE_SECRETE_COURTE = 'La phrase secrète doit contenir au moins 6 caractères.';
export const MESSAGE_ECHEC_SAUVEGARDE = 'Échec de la sauvegarde.';
const MESSAGE_CHIFFREMENT_INDISPONIBLE = "Le chiffrement AES-256-GCM n'est pas disponible sur cet appareil.";

export type ResultatChiffrement = { ok: true; fichier: FichierSauvegarde } | Echec;
export type ResultatDechiffrement = { ok: true; contenu: Record<string, unknown> } | Echec;

function subtle(): SubtleCrypto | undefined {
  const c = (globalThis as { crypto?: Crypto }).crypto;
  return c?.subtle;
}

/** The dialog's rule, applied before any work in both modes: the message, or null when the phrase is long enough. */
export function verifierPhraseSecrete(phrase: string): string | null {
  return phrase.length < LONGUEUR_MIN_PHRASE ? MESSAGE_PHRASE_SECRETE_COURTE : null;
}

/** AES-256 key from the UTF-8 bytes of the phrase exactly as typed (no normalisation). */
async function deriverCle(
  s: SubtleCrypto,
  phrase: string,
  sel: Uint8Array<ArrayBuffer>,
  iterations: number,
): Promise<CryptoKey> {
  const base = await s.importKey('raw', new TextEncoder().encode(phrase), 'PBKDF2', false, ['deriveKey']);
  return s.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

/** The parts of an encrypted backup, as bytes. */
export interface SauvegardeChiffree {
  iterations: number;
  sel: Uint8Array;
  iv: Uint8Array;
  /** Ciphertext followed by the 16-byte tag. */
  donnees: Uint8Array;
}

/**
 * Encrypts the payload (compact JSON, UTF-8) under a key derived from the
 * phrase, with a fresh random salt and IV, and returns the parts as bytes. A
 * phrase of fewer than 6 characters is refused before any work.
 */
export async function chiffrerEnOctets(
  contenu: object,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
): Promise<{ ok: true; chiffre: SauvegardeChiffree } | Echec> {
  if (phrase.length < LONGUEUR_MIN_PHRASE) return { ok: false, message: MESSAGE_PHRASE_SAUVEGARDE_COURTE };
  const s = subtle();
  if (!s) return { ok: false, message: MESSAGE_CHIFFREMENT_INDISPONIBLE };
  try {
    const sel = Uint8Array.from(octetsAleatoires(OCTETS_SEL));
    const iv = Uint8Array.from(octetsAleatoires(OCTETS_IV));
    const cle = await deriverCle(s, phrase, sel, iterations);
    const clair = new TextEncoder().encode(JSON.stringify(contenu));
    const chiffre = await s.encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, clair);
    return { ok: true, chiffre: { iterations, sel, iv, donnees: new Uint8Array(chiffre) } };
  } catch {
    // The platform's errors are not in French; the user gets ours.
    return { ok: false, message: MESSAGE_ECHEC_SAUVEGARDE };
  }
}

/** Encrypts the payload and returns the backup file object (byte fields as arrays of numbers). */
export async function chiffrerSauvegarde(
  contenu: object,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
): Promise<ResultatChiffrement> {
  const r = await chiffrerEnOctets(contenu, phrase, iterations);
  if (!r.ok) return r;
  const { sel, iv, donnees } = r.chiffre;
  return { ok: true, fichier: construireFichier(r.chiffre.iterations, sel, iv, donnees) };
}

/**
 * Decrypts a parsed backup file with its own salt and iteration count and
 * returns the payload. A wrong phrase, altered or truncated data and missing
 * fields all give the one message: the tag cannot tell them apart.
 */
export async function dechiffrerSauvegarde(fichier: unknown, phrase: string): Promise<ResultatDechiffrement> {
  const refus = { ok: false, message: MESSAGE_SAUVEGARDE_INVALIDE } as const;
  const lu = lireFichier(fichier);
  const s = subtle();
  if (!lu || !s) return refus;
  try {
    const cle = await deriverCle(s, phrase, lu.sel, lu.iterations);
    const clair = await s.decrypt({ name: 'AES-GCM', iv: lu.iv, tagLength: 128 }, cle, lu.donnees);
    const contenu: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(clair));
    if (typeof contenu !== 'object' || contenu === null || Array.isArray(contenu)) return refus;
    return { ok: true, contenu: contenu as Record<string, unknown> };
  } catch {
    return refus;
  }
}
