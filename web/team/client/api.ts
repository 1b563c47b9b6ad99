// Requests of the LAN client to the host that served its page (same origin),
// with the answers checked and typed by reponses-lan.ts. A network failure is
// null (join, salt, login) or an offline answer (snapshot, change).
// `fetch` is injected so that tests run without a network.
import {
  HORS_LIGNE,
  lireChangement,
  lireConnexion,
  lireRejoindre,
  lireSel,
  lireSnapshot,
  type ReponseChangement,
  type ReponseConnexion,
  type ReponseRejoindre,
  type ReponseSel,
  type ReponseSnapshot,
} from './reponses-lan';
import { estObjet } from '../../core/valeurs-lues';

export type Fetch = (entree: string, init?: RequestInit) => Promise<Response>;

/** A body that is not a JSON object reads as an empty one. */
async function corpsJson(reponse: Response): Promise<Record<string, unknown>> {
  try {
    const valeur: unknown = await reponse.json();
    return estObjet(valeur) ? valeur : {};
  } catch {
    return {};
  }
}

const JSON_POST = (corps: unknown, token?: string): RequestInit => ({
  method: 'POST',
  headers: { 'Content-Type': 'application/json', ...(token !== undefined ? { Authorization: `Bearer ${token}` } : {}) },
  body: JSON.stringify(corps),
  cache: 'no-store',
});

/** What a held request came back with (see `attendreRevision`). */
export type ReponseAttente =
  { issue: 'revision'; revision: number } | { issue: 'revoque' | 'sature' | 'indisponible' | 'horsLigne' };

export class ApiClientLan {
  constructor(private readonly f: Fetch) {}

  /** Null on a network failure. */
  private async appeler(
    chemin: string,
    init?: RequestInit,
  ): Promise<{ statut: number; corps: Record<string, unknown> } | null> {
    let reponse: Response;
    try {
      reponse = await this.f(chemin, init);
    } catch {
      return null;
    }
    return { statut: reponse.status, corps: await corpsJson(reponse) };
  }

  /** `refus` is the reason shown when the host refuses without giving one. */
  async rejoindre(code: string, deviceLabel: string, refus: string): Promise<ReponseRejoindre | null> {
    const r = await this.appeler('/api/wifi/rejoindre', JSON_POST({ code: code.trim(), device_label: deviceLabel }));
    return r && lireRejoindre(r.corps, refus);
  }

  async sel(identifiant: string, refus: string): Promise<ReponseSel | null> {
    const id = encodeURIComponent(identifiant.trim().toLowerCase());
    const r = await this.appeler(`/api/wifi/salt?identifiant=${id}`, { cache: 'no-store' });
    return r && lireSel(r.corps, refus);
  }

  async connecter(corps: Record<string, string>, refus: string): Promise<ReponseConnexion | null> {
    const r = await this.appeler('/api/wifi/login', JSON_POST(corps));
    return r && lireConnexion(r.corps, refus);
  }

  async snapshot(token: string): Promise<ReponseSnapshot> {
    const r = await this.appeler('/api/wifi/snapshot', {
      headers: { Authorization: `Bearer ${token}`, Accept: 'application/json' },
      cache: 'no-store',
    });
    if (!r) return { ok: false, revoque: false, erreur: 'Réseau Wi-Fi temporairement inaccessible.' };
    return lireSnapshot(r.statut, r.corps);
  }

  async changer(changement: Record<string, unknown>, token: string): Promise<ReponseChangement> {
    const r = await this.appeler('/api/wifi/mutate', JSON_POST(changement, token));
    if (!r) return { ok: false, motif: 'horsLigne', erreur: HORS_LIGNE };
    return lireChangement(r.statut, r.corps);
  }

  /**
   * The held request: answered by the host when its revision is no longer `revision`, or after
   * 25 s with the same one. `indisponible` when the host does not offer it (an older host answers
   * its page) or refuses to hold more; `horsLigne` on a network failure or an abort.
   */
  async attendreRevision(token: string, revision: number | null, signal?: AbortSignal): Promise<ReponseAttente> {
    const requete = revision === null ? '' : `?revision=${revision}`;
    let reponse: Response;
    try {
      reponse = await this.f(`/api/wifi/attente${requete}`, {
        headers: { Authorization: `Bearer ${token}`, Accept: 'application/json' },
        cache: 'no-store',
        ...(signal ? { signal } : {}),
      });
    } catch {
      return { issue: 'horsLigne' };
    }
    const corps = await corpsJson(reponse);
    if (reponse.status === 401) return { issue: 'revoque' };
    if (reponse.ok && corps.ok === true && typeof corps.revision === 'number') {
      return { issue: 'revision', revision: corps.revision };
    }
    return { issue: reponse.status === 429 ? 'sature' : 'indisponible' };
  }

  async deconnecter(token: string): Promise<void> {
    try {
      await this.f('/api/wifi/logout', JSON_POST({}, token));
    } catch {
      // The session ends on this side anyway; the host forgets it after 5 minutes.
    }
  }
}
