// Checks of the PIN screen, in the order the user sees their messages.
import type { Compte } from '../core/compte';
import { hacherSecret } from './hachage';

export const PIN_VALIDE = /^\d{6}$/;

/** Every character that is not a digit is removed as typed; at most six remain. */
export const nettoyerPin = (saisie: string) => saisie.replace(/\D+/g, '').slice(0, 6);

export type VerificationPrealable = { compte: Compte } | { erreur: string };

export function verifierAvantHachage(
  comptes: readonly Compte[],
  identifiantSaisi: string,
  pin: string,
): VerificationPrealable {
  const identifiant = identifiantSaisi.trim().toLowerCase();
  if (!identifiant) return { erreur: 'Sélectionnez ou saisissez votre identifiant.' };
  if (!PIN_VALIDE.test(pin)) return { erreur: 'Saisissez votre code PIN personnel à 6 chiffres.' };
  const compte = comptes.find((c) => String(c.identifiant ?? '').toLowerCase() === identifiant);
  if (!compte) return { erreur: 'Identifiant introuvable sur cet appareil.' };
  if (compte.actif === false) return { erreur: 'Ce compte a été révoqué par le Propriétaire.' };
  return { compte };
}

export const ERREUR_PIN = 'Code PIN incorrect. Veuillez réessayer.';

/** The whole check: the account to open, or the message to show. */
export async function verifierDeverrouillage(
  comptes: readonly Compte[],
  identifiantSaisi: string,
  pin: string,
  hacher: typeof hacherSecret = hacherSecret,
): Promise<VerificationPrealable> {
  const prealable = verifierAvantHachage(comptes, identifiantSaisi, pin);
  if ('erreur' in prealable) return prealable;
  try {
    const hash = await hacher(pin, prealable.compte.sel_hex);
    return hash === prealable.compte.pin_hash_hex ? prealable : { erreur: ERREUR_PIN };
  } catch {
    // A damaged salt cannot match any PIN.
    return { erreur: ERREUR_PIN };
  }
}

/** Status text beside the six dots. */
export function statutPin(chiffres: number, verificationEnCours: boolean): string {
  if (verificationEnCours) return 'Vérification sécurisée…';
  if (chiffres === 0) return 'Saisissez vos 6 chiffres';
  if (chiffres < 6) return `${chiffres} / 6 chiffres saisis`;
  return 'PIN complet — prêt à déverrouiller';
}
