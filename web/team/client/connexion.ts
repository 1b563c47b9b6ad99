// Checks of the LAN login form and the device label sent to the host. Pure.

export interface SaisieConnexion {
  /** The need was learnt at this login (direct login, without the invitation step). */
  besoinAppris: boolean;
  aMotDePasse: boolean;
  premierAcces: boolean;
  motDePasse: string;
  pin: string;
  nouveauMdp: string;
  nouveauMdpConfirmation: string;
  nouveauPin: string;
  nouveauPinConfirmation: string;
}

export const MESSAGES_CONNEXION = {
  identifiant: 'Saisissez votre identifiant collaborateur.',
  pin: 'Saisissez votre code PIN à 6 chiffres.',
  premierAccesDetecte:
    'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasse: 'Saisissez votre mot de passe.',
  nouveauMdpCourt: 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
  nouveauMdpConfirmation: 'La confirmation du nouveau mot de passe ne correspond pas.',
  nouveauMdpIdentique: 'Choisissez un mot de passe différent du mot de passe initial.',
  nouveauPinFormat: 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
  nouveauPinConfirmation: 'La confirmation du nouveau PIN ne correspond pas.',
  nouveauPinIdentique: 'Choisissez un PIN personnel différent du PIN initial.',
} as const;

const SIX_CHIFFRES = /^\d{6}$/;

/**
 * The password and first-access checks, in order; the first failing one is
 * returned, none when the form may be sent.
 */
export function verifierPersonnalisation(s: SaisieConnexion): string | null {
  if (s.premierAcces && s.besoinAppris && (s.nouveauMdp === '' || s.nouveauPin === '')) {
    return MESSAGES_CONNEXION.premierAccesDetecte;
  }
  if (s.aMotDePasse && s.motDePasse === '') return MESSAGES_CONNEXION.motDePasse;
  if (!s.premierAcces) return null;
  if (s.nouveauMdp.length < 6) return MESSAGES_CONNEXION.nouveauMdpCourt;
  if (s.nouveauMdp !== s.nouveauMdpConfirmation) return MESSAGES_CONNEXION.nouveauMdpConfirmation;
  if (s.nouveauMdp === s.motDePasse) return MESSAGES_CONNEXION.nouveauMdpIdentique;
  if (!SIX_CHIFFRES.test(s.nouveauPin)) return MESSAGES_CONNEXION.nouveauPinFormat;
  if (s.nouveauPin !== s.nouveauPinConfirmation) return MESSAGES_CONNEXION.nouveauPinConfirmation;
  if (s.nouveauPin === s.pin) return MESSAGES_CONNEXION.nouveauPinIdentique;
  return null;
}

/** What the host shows for this browser, from its user-agent text; first match wins. */
export function libelleAppareil(userAgent: string): string {
  const ua = userAgent.toLowerCase();
  if (ua.includes('android')) return 'Téléphone / Tablette Android';
  if (ua.includes('iphone') || ua.includes('ipad') || ua.includes('ios')) return 'iPhone / iPad';
  if (ua.includes('windows')) return 'Ordinateur Windows';
  if (ua.includes('mac')) return 'Ordinateur Mac';
  return 'Navigateur collaborateur';
}
