// Collaborator accounts: the checks of the creation form, the account record
// and the preset WhatsApp prefix. Pure: hashing and storage are the caller's.
import { paysParCode } from '../core/parametres/pays';
import type { Compte } from '../core/compte';
import { normaliserRole, type Role } from '../core/roles';
import type { Echec } from '../core/resultat';

export interface SaisieCollaborateur {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: string;
  telephone: string;
}

export const MESSAGES_COLLABORATEUR = {
  saisie:
    "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
  existe: 'Cet identifiant existe déjà sur cet appareil.',
} as const;

export const ROLE_COLLABORATEUR_PAR_DEFAUT: Role = 'operateur';
export const NOM_WIFI_PAR_DEFAUT = 'Wi-Fi Équipe';
export const INDICATIF_PAR_DEFAUT = '+242 ';

export type VerificationCollaborateur =
  Echec | { ok: true; nomComplet: string; identifiant: string; telephone: string; role: Role };

/** The creation form's checks, in order; the identifier comes back trimmed and lower-cased. */
export function verifierSaisieCollaborateur(
  saisie: SaisieCollaborateur,
  comptesConnus: ReadonlyArray<Pick<Compte, 'identifiant'>>,
): VerificationCollaborateur {
  const nomComplet = saisie.nomComplet.trim();
  const identifiant = saisie.identifiant.trim().toLowerCase();
  if (nomComplet === '' || identifiant === '' || saisie.motDePasse.length < 6 || !/^\d{6}$/.test(saisie.pin)) {
    return { ok: false, message: MESSAGES_COLLABORATEUR.saisie };
  }
  if (
    comptesConnus.some(
      (c) =>
        String(c.identifiant ?? '')
          .trim()
          .toLowerCase() === identifiant,
    )
  ) {
    return { ok: false, message: MESSAGES_COLLABORATEUR.existe };
  }
  // Only collaborator roles can be given here; anything else falls back to a reader.
  const role = normaliserRole(saisie.role);
  return {
    ok: true,
    nomComplet,
    identifiant,
    telephone: saisie.telephone.trim(),
    role: role === 'proprietaire' ? 'lecteur' : role,
  };
}

export interface Empreintes {
  sel_hex: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex: string;
}

export function compteCollaborateur(
  id: string,
  verifie: Extract<VerificationCollaborateur, { ok: true }>,
  empreintes: Empreintes,
  creeLe: string,
): Compte {
  return {
    id,
    identifiant: verifie.identifiant,
    nom_affiche: verifie.identifiant,
    nom_complet: verifie.nomComplet,
    role: verifie.role,
    sel_hex: empreintes.sel_hex,
    pin_hash_hex: empreintes.pin_hash_hex,
    mot_de_passe_hash_hex: empreintes.mot_de_passe_hash_hex,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: verifie.telephone,
    cree_le: creeLe,
  };
}

/** "{indicatif} " of the organisation's country when settings are stored, else "+242 ". */
export function indicatifWhatsApp(structureStockee: unknown): string {
  if (!structureStockee || typeof structureStockee !== 'object') return INDICATIF_PAR_DEFAUT;
  const code = (structureStockee as { paysCode?: unknown }).paysCode;
  return code === undefined ? INDICATIF_PAR_DEFAUT : `${paysParCode(code).indicatif} `;
}

/**
 * The phone field after the organisation's country changed: a field that holds only a prefix (or
 * nothing) takes the new country's, a number being typed is left alone.
 */
export function telephoneApresChangementPays(saisie: string, indicatif: string): string {
  return /^\s*(\+\d{0,4})?\s*$/.test(saisie) ? indicatif : saisie;
}

export const estProprietaire = (compte: Pick<Compte, 'role'>) => compte.role === 'proprietaire';
