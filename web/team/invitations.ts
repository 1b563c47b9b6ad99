// Invitation codes of collaborators: drawing a code, building the record and
// its link, checking a typed code, keeping the stored list and writing the
// invitation text sent by WhatsApp. Pure: the caller stores the list.
import { octetsAleatoires } from '../core/crypto/aleatoire';
import type { Echec } from '../core/resultat';

export type StatutInvitation = 'active' | 'reservee' | 'consommee' | 'expiree' | 'annulee';

/** One invitation, stored in `meta` "invitations_equipe" and published in every snapshot. */
export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: StatutInvitation | string;
}

export const DUREE_INVITATION_MS = 900_000;
export const INVITATIONS_MAX = 30;
export const CHEMIN_REJOINDRE = '/rejoindre-equipe';

/** Six decimal digits from one unsigned 32-bit integer of the secure random source. */
export function genererCodeInvitation(aleatoire: (n: number) => Uint8Array = octetsAleatoires): string {
  const o = aleatoire(4);
  const entier = ((o[0] << 24) >>> 0) + (o[1] << 16) + (o[2] << 8) + o[3];
  return String(entier % 1_000_000).padStart(6, '0');
}

/** "{base}/rejoindre-equipe?invite={code}", the base without its trailing "/" characters. */
export function lienInvitation(base: string, code: string): string {
  return `${base.replace(/\/+$/, '')}${CHEMIN_REJOINDRE}?invite=${code}`;
}

export interface InviteCompte {
  id: string;
  identifiant: string;
  nom_complet: string;
}

export function creerInvitation(
  compte: InviteCompte,
  telephone: string,
  base: string,
  maintenantMs: number = Date.now(),
  code: string = genererCodeInvitation(),
): Invitation {
  const expireMs = maintenantMs + DUREE_INVITATION_MS;
  return {
    code,
    collaborateur_id: compte.id,
    identifiant: compte.identifiant,
    nom_complet: compte.nom_complet,
    telephone_whatsapp: telephone,
    lien_local: lienInvitation(base, code),
    cree_le: new Date(maintenantMs).toISOString(),
    expire_le: new Date(expireMs).toISOString(),
    expire_le_ms: expireMs,
    statut: 'active',
  };
}

export const MESSAGES_INVITATION = {
  annulee: 'Cette invitation a été annulée.',
  consommee: 'Cette invitation a déjà été utilisée.',
  expiree: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
  incorrect: "Code d'invitation incorrect.",
} as const;

/** Expiry in milliseconds: `expire_le`, else `expire_le_ms`, else none. */
function expirationMs(invitation: Pick<Invitation, 'expire_le' | 'expire_le_ms'>): number | undefined {
  const depuisTexte = Date.parse(invitation.expire_le);
  if (Number.isFinite(depuisTexte)) return depuisTexte;
  return Number.isFinite(invitation.expire_le_ms) ? invitation.expire_le_ms : undefined;
}

export type ValidationInvitation = { valide: true } | { valide: false; raison: string };

/** Still valid at the exact expiry instant. */
export function validerInvitation(
  invitation: Invitation,
  codeSaisi: string,
  maintenantMs: number = Date.now(),
): ValidationInvitation {
  if (invitation.statut === 'annulee') return { valide: false, raison: MESSAGES_INVITATION.annulee };
  if (invitation.statut === 'consommee') return { valide: false, raison: MESSAGES_INVITATION.consommee };
  const expire = expirationMs(invitation);
  if (expire !== undefined && maintenantMs > expire) return { valide: false, raison: MESSAGES_INVITATION.expiree };
  if (invitation.code !== codeSaisi.trim()) return { valide: false, raison: MESSAGES_INVITATION.incorrect };
  return { valide: true };
}

/** The new invitation first, then the others, the 30 newest kept. */
export function ajouterInvitation(liste: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...liste].slice(0, INVITATIONS_MAX);
}

/** The stored value as a list of invitations: anything that is not an array of objects reads as empty. */
export function lireListeInvitations(valeur: unknown): Invitation[] {
  if (!Array.isArray(valeur)) return [];
  return valeur.filter((v) => typeof v === 'object' && v !== null && !Array.isArray(v)) as Invitation[];
}

/** The invitation as published: `expire_le_ms` filled from `expire_le` when missing. */
export function avecExpirationMs(invitation: Invitation): Invitation {
  if (typeof invitation.expire_le_ms === 'number' && Number.isFinite(invitation.expire_le_ms)) return invitation;
  const ms = Date.parse(invitation.expire_le);
  return Number.isFinite(ms) ? { ...invitation, expire_le_ms: ms } : invitation;
}

export const CODE_SIX_CHIFFRES = /^\d{6}$/;

export const MESSAGES_VERIFICATION = {
  format: "Saisissez le code d'invitation à 6 chiffres.",
  introuvable: "Aucun code d'invitation correspondant trouvé sur cet appareil maître.",
} as const;

export type VerificationCode = Echec | { ok: true; invitation: Invitation; liste: Invitation[]; message: string };

/**
 * The owner checks a code by hand on the main device. A valid code marks every
 * invitation that carries it as used; an invalid one changes nothing.
 */
export function verifierCodeInvitation(
  liste: readonly Invitation[],
  saisie: string,
  maintenantMs: number = Date.now(),
): VerificationCode {
  const code = saisie.trim();
  if (!CODE_SIX_CHIFFRES.test(code)) return { ok: false, message: MESSAGES_VERIFICATION.format };
  const invitation = liste.find((i) => i.code === code);
  if (!invitation) return { ok: false, message: MESSAGES_VERIFICATION.introuvable };
  const validation = validerInvitation(invitation, code, maintenantMs);
  if (!validation.valide) return { ok: false, message: validation.raison };
  return {
    ok: true,
    invitation,
    liste: liste.map((i) => (i.code === code ? { ...i, statut: 'consommee' } : i)),
    message: `Invitation ${code} vérifiée et validée pour ${invitation.nom_complet} (${invitation.identifiant}). Ce collaborateur peut se connecter.`,
  };
}

/** Local time "HH:MM". */
export function heureLocale(ms: number): string {
  const d = new Date(ms);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** The invitation text; asterisks are WhatsApp's bold marks. */
export function messageInvitation(
  application: string,
  invitation: Invitation,
  wifi: string,
  proprietaire: string,
): string {
  const reseau = wifi.trim() === '' ? "le réseau Wi-Fi de l'équipe" : wifi;
  const expire = expirationMs(invitation) ?? Date.now() + DUREE_INVITATION_MS;
  return [
    "*ZEPHAL | Invitation à rejoindre l'équipe*",
    '',
    `Bonjour *${invitation.nom_complet}*,`,
    '',
    `Votre accès collaborateur à *${application}* est prêt.`,
    '',
    "*1. Rejoignez le Wi-Fi de l'équipe*",
    `Connectez votre appareil à ${reseau}. L'appareil maître doit être allumé et le partage local actif.`,
    '',
    '*2. Ouvrez votre invitation*',
    invitation.lien_local,
    `Code d'invitation : *${invitation.code}*`,
    `Valable jusqu'à *${heureLocale(expire)}*, soit 15 minutes après sa génération.`,
    '',
    '*3. Connectez-vous à votre compte*',
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${invitation.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    '',
    `Si votre invitation a expiré, demandez-en une nouvelle à ${proprietaire}.`,
  ].join('\n');
}
