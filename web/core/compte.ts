// Account record (store "comptes") and the session marker that lets a reload
// within the same window session skip the PIN.
import type { Stockage } from './stockage';

export interface Compte {
  id: string;
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  role: string;
  sel_hex: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
}

export const CLE_SESSION = 'zephal-session-uid';

export const RAISON_DEMARRAGE = 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
export const RAISON_MANUELLE = 'Session verrouillée manuellement.';

export function lireMarqueurSession(stockage: Stockage | null): string | null {
  try {
    return stockage?.getItem(CLE_SESSION) ?? null;
  } catch {
    return null;
  }
}

export function ecrireMarqueurSession(stockage: Stockage | null, compteId: string): void {
  try {
    stockage?.setItem(CLE_SESSION, compteId);
  } catch {
    // Without the marker a reload asks for the PIN again: nothing is lost.
  }
}

export function effacerMarqueurSession(stockage: Stockage | null): void {
  try {
    stockage?.removeItem(CLE_SESSION);
  } catch {
    // A marker that cannot be removed cannot be read either.
  }
}

export interface SessionDemarrage {
  compte: Compte;
  verrouille: boolean;
  raison: string;
}

/**
 * The account a start opens: the one the session marker names when it is still
 * active (no PIN asked), else the first account by id, locked.
 */
export function choisirSessionDemarrage(comptes: readonly Compte[], marqueur: string | null): SessionDemarrage | null {
  if (comptes.length === 0) return null;
  const marque = marqueur ? comptes.find((c) => c.id === marqueur && c.actif === true) : undefined;
  if (marque) return { compte: marque, verrouille: false, raison: '' };
  const premier = [...comptes].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0))[0];
  return { compte: premier, verrouille: true, raison: RAISON_DEMARRAGE };
}

/** Identifiers are unique without regard to case. */
export const memeIdentifiant = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

/** The account last unlocked on this device, kept across restarts so that the lock screen offers it. */
export const CLE_DERNIER_COMPTE = 'zephal-dernier-compte';

export function lireDernierCompte(stockage: Stockage | null): string | null {
  try {
    return stockage?.getItem(CLE_DERNIER_COMPTE) ?? null;
  } catch {
    return null;
  }
}

export function ecrireDernierCompte(stockage: Stockage | null, compteId: string): void {
  try {
    stockage?.setItem(CLE_DERNIER_COMPTE, compteId);
  } catch {
    // The lock screen then offers the owner: the PIN still decides.
  }
}

/** The account the lock screen offers: the last one unlocked here if still active, else the owner, else the first active one. */
export function comptePreselectionne(comptes: readonly Compte[], dernierId: string | null): Compte | undefined {
  const actifs = comptes.filter((c) => c.actif === true);
  return (
    actifs.find((c) => c.id === dernierId) ?? actifs.find((c) => c.role === 'proprietaire') ?? actifs[0] ?? comptes[0]
  );
}
