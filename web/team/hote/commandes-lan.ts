// Wrappers of the LAN host commands. The host answers its documents as JSON
// text; each wrapper parses it. Without the desktop bridge (the application
// previewed in a browser) they answer the documented fallbacks.
import { hotePresent, invoquerHote } from '../../core/hote';
import type { Resultat } from '../../core/resultat';

/** A collaborator's session as the host reports it; `token` is the SHA-256 of the real token. */
export interface SessionLan {
  token: string;
  compte_id: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  device_label: string;
  cree_le_ms: number;
  derniere_activite_ms: number;
  expire_le_ms: number;
  revoquee: boolean;
}

export interface StatutServeur {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionLan[];
  revision: number;
  /** Milliseconds during which the host refuses every join code (too many wrong ones); 0 otherwise. */
  rejoindre_refuse_ms: number;
}

export const PORT_LAN = 47820;

export function statutParDefaut(): StatutServeur {
  return {
    actif: false,
    ip: '127.0.0.1',
    port: PORT_LAN,
    url_base: '',
    sessions: [],
    revision: 0,
    rejoindre_refuse_ms: 0,
  };
}

/** A change queued by the host for the main device. */
export interface MutationLan {
  op_uuid?: unknown;
  type?: unknown;
  table?: unknown;
  record?: unknown;
  id?: unknown;
  utilisateur?: unknown;
  /** The host's record this change was accepted over (absent for a new record, or from an older host). */
  base?: unknown;
  /** Fields where the collaborator, in a conflict, kept his value over this device's. */
  remplace?: unknown;
}

export interface DocumentTirage {
  mutations: MutationLan[];
  comptes_maj: unknown[] | null;
  invitations_maj: unknown[] | null;
  sessions?: SessionLan[];
  revision?: number;
  rejoindre_refuse_ms?: number;
}

export type { Resultat };

function objet(texte: unknown): Record<string, unknown> | null {
  try {
    const valeur: unknown = typeof texte === 'string' ? JSON.parse(texte) : texte;
    return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur)
      ? (valeur as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

const dureeRefus = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : undefined;

/** A status document read defensively: every missing or malformed key takes its default. */
export function lireStatut(valeur: unknown): StatutServeur {
  const d = statutParDefaut();
  const o = objet(valeur);
  if (!o) return d;
  return {
    actif: o.actif === true,
    ip: typeof o.ip === 'string' ? o.ip : d.ip,
    port: typeof o.port === 'number' ? o.port : d.port,
    url_base: typeof o.url_base === 'string' ? o.url_base : d.url_base,
    sessions: Array.isArray(o.sessions) ? (o.sessions as SessionLan[]) : [],
    revision: typeof o.revision === 'number' ? o.revision : d.revision,
    rejoindre_refuse_ms: dureeRefus(o.rejoindre_refuse_ms) ?? 0,
  };
}

export async function demarrerServeur(snapshotJson: string, origine: string): Promise<Resultat<StatutServeur>> {
  if (!hotePresent()) return { ok: true, valeur: { ...statutParDefaut(), url_base: origine } };
  const r = await invoquerHote('demarrer_serveur_wifi', { port: PORT_LAN, snapshotJson });
  return r.ok ? { ok: true, valeur: lireStatut(r.valeur) } : r;
}

export async function arreterServeur(): Promise<Resultat<true>> {
  if (!hotePresent()) return { ok: true, valeur: true };
  const r = await invoquerHote('arreter_serveur_wifi', {});
  return r.ok ? { ok: true, valeur: true } : r;
}

/** The default status when there is no bridge or the command fails. */
export async function etatServeur(): Promise<StatutServeur> {
  if (!hotePresent()) return statutParDefaut();
  const r = await invoquerHote('etat_serveur_wifi', {});
  return r.ok ? lireStatut(r.valeur) : statutParDefaut();
}

export interface ResultatPublication {
  ok: boolean;
  revision: number;
}

function lirePublication(r: Resultat<unknown>): ResultatPublication {
  const o = r.ok ? objet(r.valeur) : null;
  return o && o.ok === true ? { ok: true, revision: Number(o.revision) || 0 } : { ok: false, revision: 0 };
}

export async function publierSnapshot(snapshotJson: string): Promise<ResultatPublication> {
  if (!hotePresent()) return { ok: false, revision: 0 };
  return lirePublication(await invoquerHote('maj_snapshot_wifi', { snapshotJson }));
}

/** A delta on top of the last publication; {ok false} when the host wants the full snapshot. */
export async function publierDelta(deltaJson: string): Promise<ResultatPublication> {
  if (!hotePresent()) return { ok: false, revision: 0 };
  return lirePublication(await invoquerHote('maj_delta_wifi', { deltaJson }));
}

/** The pull document, or null when the command fails (the cycle then ends silently). */
export async function tirerMutations(): Promise<DocumentTirage | null> {
  if (!hotePresent()) return { mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 0 };
  const r = await invoquerHote('tirer_mutations_wifi', {});
  const o = r.ok ? objet(r.valeur) : null;
  if (!o) return null;
  return {
    mutations: Array.isArray(o.mutations) ? (o.mutations as MutationLan[]) : [],
    comptes_maj: Array.isArray(o.comptes_maj) ? o.comptes_maj : null,
    invitations_maj: Array.isArray(o.invitations_maj) ? o.invitations_maj : null,
    sessions: Array.isArray(o.sessions) ? (o.sessions as SessionLan[]) : undefined,
    revision: typeof o.revision === 'number' ? o.revision : undefined,
    rejoindre_refuse_ms: dureeRefus(o.rejoindre_refuse_ms),
  };
}

export async function revoquerSession(token: string): Promise<Resultat<true>> {
  if (!hotePresent()) return { ok: true, valeur: true };
  const r = await invoquerHote('revoquer_session_wifi', { token });
  return r.ok ? { ok: true, valeur: true } : r;
}
