// The join and login steps of the LAN client's join screen: checks, requests
// and the hashes sent instead of the PIN and passwords. The screen keeps the
// form's state and renders what these return.
import type { ApiClientLan } from './api';
import type { Compte } from '../../core/compte';
import { MESSAGES_CONNEXION, verifierPersonnalisation, type SaisieConnexion } from './connexion';

/** What the join step learnt about the account (kept until "Connexion directe"). */
export interface CompteInvite {
  identifiant: string;
  nom: string;
  selHex: string;
  aMotDePasse: boolean;
  premierAcces: boolean;
  /** The invitation code held for the login, empty on a direct login. */
  code: string;
}

export const MESSAGES_REJOINDRE = {
  code: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  refuse: "Code d'invitation refusé par l'appareil maître.",
  reseauCode: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  introuvable: "Compte collaborateur introuvable sur l'appareil maître.",
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  reseauConnexion: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
} as const;

export type IssueCode = { ok: false; erreur: string } | { ok: true; compte: CompteInvite; info: string };

export async function validerCode(api: ApiClientLan, saisie: string, deviceLabel: string): Promise<IssueCode> {
  const code = saisie.trim();
  if (!/^\d{6}$/.test(code)) return { ok: false, erreur: MESSAGES_REJOINDRE.code };
  const r = await api.rejoindre(code, deviceLabel, MESSAGES_REJOINDRE.refuse);
  if (r === null) return { ok: false, erreur: MESSAGES_REJOINDRE.reseauCode };
  if (!r.ok) return r;
  const nom = r.nomComplet;
  const premierAcces = r.acces.premierAcces;
  return {
    ok: true,
    compte: { identifiant: r.identifiant, nom, ...r.acces, code },
    info: premierAcces
      ? `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
      : `Invitation validée pour ${nom}. Saisissez vos identifiants.`,
  };
}

/** What the login form holds. */
export interface SaisieLogin extends Omit<SaisieConnexion, 'besoinAppris' | 'aMotDePasse' | 'premierAcces'> {
  identifiant: string;
}

export interface OutilsHachage {
  hacher(secret: string, selHex: string): Promise<string>;
  genererSel(): string;
}

export type IssueConnexion =
  /** Stopped before sending; `compte` carries what a salt request learnt (the form then shows it). */
  | { ok: false; erreur: string; compte?: CompteInvite }
  | { ok: true; token: string; compte: Compte; structure: unknown };

/**
 * The login steps. `connu` is the account learnt by the join step or an earlier
 * salt request of the same identifier, none on a direct login.
 */
export async function connecter(
  api: ApiClientLan,
  s: SaisieLogin,
  connu: CompteInvite | null,
  deviceLabel: string,
  outils: OutilsHachage,
): Promise<IssueConnexion> {
  const identifiant = s.identifiant.trim().toLowerCase();
  if (identifiant === '') return { ok: false, erreur: MESSAGES_CONNEXION.identifiant };
  if (!/^\d{6}$/.test(s.pin)) return { ok: false, erreur: MESSAGES_CONNEXION.pin };

  let compte = connu;
  let besoinAppris = false;
  if (!compte) {
    const r = await api.sel(identifiant, MESSAGES_REJOINDRE.introuvable);
    if (r === null) return { ok: false, erreur: MESSAGES_REJOINDRE.reseauConnexion };
    if (!r.ok) return r;
    compte = { identifiant, nom: identifiant, ...r.acces, code: '' };
    besoinAppris = true;
  }
  const refus = verifierPersonnalisation({
    ...s,
    besoinAppris,
    aMotDePasse: compte.aMotDePasse,
    premierAcces: compte.premierAcces,
  });
  if (refus) return { ok: false, erreur: refus, compte };

  const corps: Record<string, string> = {
    identifiant,
    pin_hash_hex: await outils.hacher(s.pin, compte.selHex),
    mot_de_passe_hash_hex: compte.aMotDePasse ? await outils.hacher(s.motDePasse, compte.selHex) : '',
    code_invite: compte.code,
    nouveau_sel_hex: '',
    nouveau_pin_hash_hex: '',
    nouveau_mdp_hash_hex: '',
    device_label: deviceLabel,
  };
  if (compte.premierAcces && /^\d{6}$/.test(s.nouveauPin)) {
    const sel = outils.genererSel();
    corps.nouveau_sel_hex = sel;
    corps.nouveau_pin_hash_hex = await outils.hacher(s.nouveauPin, sel);
    if (s.nouveauMdp.length >= 6) corps.nouveau_mdp_hash_hex = await outils.hacher(s.nouveauMdp, sel);
  }
  const r = await api.connecter(corps, MESSAGES_REJOINDRE.connexionRefusee);
  if (r === null) return { ok: false, erreur: MESSAGES_REJOINDRE.reseauConnexion, compte };
  if (!r.ok) return { ...r, compte };
  return r;
}
