// How the accounts and invitations that the LAN host changed come back into the
// main device's lists. The host changes only credentials and first-access state
// of accounts, and only the status of invitations; the main device may have
// changed the same lists meanwhile (a revocation, a new invitation) while the
// host still ignored its snapshots. Taking the host's lists whole would undo
// those changes, so each side keeps what it owns.
import type { Invitation } from '../invitations';

/** Account fields that the host writes (first-access personalisation). */
const CHAMPS_COMPTE_HOTE = ['sel_hex', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'premier_acces'] as const;

type Ligne = { id: string } & Record<string, unknown>;

const estLigne = (v: unknown): v is Ligne =>
  typeof v === 'object' &&
  v !== null &&
  !Array.isArray(v) &&
  typeof (v as { id?: unknown }).id === 'string' &&
  (v as Ligne).id !== '';

/**
 * The accounts to write: a known account takes the host's credential fields
 * over its stored record; an account unknown here is written as received.
 */
export function comptesAEcrire(recus: readonly unknown[], stockes: readonly Ligne[]): Ligne[] {
  const parId = new Map(stockes.map((c) => [c.id, c]));
  const resultat: Ligne[] = [];
  for (const recu of recus) {
    if (!estLigne(recu)) continue;
    const stocke = parId.get(recu.id);
    if (!stocke) {
      resultat.push({ ...recu });
      continue;
    }
    const fusion: Ligne = { ...stocke };
    for (const champ of CHAMPS_COMPTE_HOTE) if (champ in recu) fusion[champ] = recu[champ];
    resultat.push(fusion);
  }
  return resultat;
}

/** How far an invitation went; a status never goes back. */
const RANG_STATUT: Readonly<Record<string, number>> = { active: 0, reservee: 1, expiree: 2, consommee: 3, annulee: 4 };
const rang = (statut: unknown) => RANG_STATUT[String(statut)] ?? 0;
const cleInvitation = (i: Pick<Invitation, 'code' | 'cree_le'>) => `${i.code}|${i.cree_le}`;

/**
 * The invitation list after a pull: the main device's list in its order (its
 * newest invitations included), each invitation that the host also holds taking
 * the host's status when the host's went further.
 */
export function fusionnerInvitations(locales: readonly Invitation[], hote: readonly unknown[]): Invitation[] {
  const parCle = new Map<string, Invitation>();
  for (const h of hote) {
    if (typeof h === 'object' && h !== null && !Array.isArray(h))
      parCle.set(cleInvitation(h as Invitation), h as Invitation);
  }
  return locales.map((l) => {
    const h = parCle.get(cleInvitation(l));
    return h && rang(h.statut) > rang(l.statut) ? { ...l, statut: h.statut } : l;
  });
}
