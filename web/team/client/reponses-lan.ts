// The LAN host's answers, checked where they enter the phone: each reader turns
// a parsed body (and its HTTP status) into a typed answer, and anything that
// does not have the expected shape into a refusal with a French reason, so the
// screens never work on a half-read object.
import type { Compte } from '../../core/compte';
import type { Fiche } from '../../core/db/fiche';
import { estObjet, texteOuVide } from '../../core/valeurs-lues';

export const REPONSE_INATTENDUE = "Réponse inattendue de l'appareil maître.";

export type Refus = { ok: false; erreur: string };

/** The host's reason if it gave one, else the caller's default. */
function refus(corps: Record<string, unknown>, defaut: string): Refus {
  return { ok: false, erreur: texteOuVide(corps.erreur) || defaut };
}

function entierOuNull(v: unknown): number | null {
  return typeof v === 'number' && Number.isSafeInteger(v) && v >= 0 ? v : null;
}

/** An account as the host publishes it (secrets removed); null without id, identifier and role. */
export function lireCompteLan(v: unknown): Compte | null {
  if (!estObjet(v)) return null;
  const id = texteOuVide(v.id);
  const identifiant = texteOuVide(v.identifiant);
  const role = texteOuVide(v.role);
  if (id === '' || identifiant === '' || role === '') return null;
  const nomComplet = texteOuVide(v.nom_complet) || identifiant;
  return {
    id,
    identifiant,
    nom_affiche: texteOuVide(v.nom_affiche) || nomComplet,
    nom_complet: nomComplet,
    role,
    sel_hex: '',
    pin_hash_hex: '',
    actif: v.actif !== false,
    premier_acces: v.premier_acces === true,
    telephone_whatsapp: texteOuVide(v.telephone_whatsapp),
    cree_le: texteOuVide(v.cree_le),
  };
}

/** What a salt or join answer says about the account's login. */
export interface AccesCompte {
  selHex: string;
  aMotDePasse: boolean;
  premierAcces: boolean;
}

function lireAcces(corps: Record<string, unknown>): AccesCompte | null {
  if (typeof corps.sel_hex !== 'string' || corps.sel_hex === '') return null;
  return {
    selHex: corps.sel_hex,
    aMotDePasse: corps.a_mot_de_passe === true,
    premierAcces: corps.premier_acces === true,
  };
}

export type ReponseRejoindre = { ok: true; identifiant: string; nomComplet: string; acces: AccesCompte } | Refus;

export function lireRejoindre(corps: Record<string, unknown>, defaut: string): ReponseRejoindre {
  if (corps.ok !== true) return refus(corps, defaut);
  const identifiant = texteOuVide(corps.identifiant);
  const acces = lireAcces(corps);
  if (identifiant === '' || !acces) return { ok: false, erreur: REPONSE_INATTENDUE };
  return { ok: true, identifiant, nomComplet: texteOuVide(corps.nom_complet) || identifiant, acces };
}

export type ReponseSel = { ok: true; acces: AccesCompte } | Refus;

export function lireSel(corps: Record<string, unknown>, defaut: string): ReponseSel {
  if (corps.ok !== true) return refus(corps, defaut);
  const acces = lireAcces(corps);
  return acces ? { ok: true, acces } : { ok: false, erreur: REPONSE_INATTENDUE };
}

export type ReponseConnexion = { ok: true; token: string; compte: Compte; structure: unknown } | Refus;

export function lireConnexion(corps: Record<string, unknown>, defaut: string): ReponseConnexion {
  if (corps.ok !== true) return refus(corps, defaut);
  const token = texteOuVide(corps.token);
  const compte = lireCompteLan(corps.compte);
  if (token === '' || !compte) return { ok: false, erreur: REPONSE_INATTENDUE };
  return { ok: true, token, compte, structure: corps.structure };
}

export type ReponseSnapshot =
  | {
      ok: true;
      compte: Compte;
      structure: unknown;
      /** Tables by name; each table is checked record by record when it is laid out. */
      tables: Record<string, unknown>;
      revision: number | null;
    }
  | { ok: false; revoque: boolean; erreur: string };

export function lireSnapshot(statut: number, corps: Record<string, unknown>): ReponseSnapshot {
  if (statut === 401 || statut === 403) {
    return {
      ok: false,
      revoque: true,
      erreur: texteOuVide(corps.erreur) || 'Session expirée ou révoquée par le Propriétaire.',
    };
  }
  if (corps.ok !== true) return { ok: false, revoque: false, erreur: texteOuVide(corps.erreur) || REPONSE_INATTENDUE };
  const compte = lireCompteLan(corps.compte);
  if (!compte || !estObjet(corps.tables)) return { ok: false, revoque: false, erreur: REPONSE_INATTENDUE };
  return { ok: true, compte, structure: corps.structure, tables: corps.tables, revision: entierOuNull(corps.revision) };
}

export type ReponseChangement =
  | {
      ok: true;
      record: Fiche | null;
      revision: number | null;
      /** A change the host had already applied. */ idempotent: boolean;
    }
  | { ok: false; motif: 'revoque' | 'horsLigne' | 'refus'; erreur: string }
  | { ok: false; motif: 'conflit'; erreur: string; current: Fiche | null; revision: number | null };

export const HORS_LIGNE = 'Hors ligne : opération mise en attente de synchronisation.';

export function lireChangement(statut: number, corps: Record<string, unknown>): ReponseChangement {
  switch (statut) {
    case 401:
      return { ok: false, motif: 'revoque', erreur: texteOuVide(corps.erreur) || 'Session révoquée ou expirée.' };
    case 403:
      return { ok: false, motif: 'refus', erreur: texteOuVide(corps.erreur) || 'Action refusée pour votre rôle.' };
    case 409: {
      const current = estObjet(corps.current) && texteOuVide(corps.current.id) !== '' ? (corps.current as Fiche) : null;
      return {
        ok: false,
        motif: 'conflit',
        erreur: texteOuVide(corps.erreur) || 'Conflit de version.',
        current,
        revision: entierOuNull(corps.revision),
      };
    }
  }
  if (corps.ok !== true) return { ok: false, motif: 'refus', erreur: texteOuVide(corps.erreur) };
  const record = estObjet(corps.record) && texteOuVide(corps.record.id) !== '' ? (corps.record as Fiche) : null;
  return { ok: true, record, revision: entierOuNull(corps.revision), idempotent: corps.idempotent === true };
}
