// Requests of the LAN client to the host that served its page (same origin),
// with the answers turned into the small results the client works with.
// `fetch` is injected so that tests run without a network.

export type Fetch = (entree: string, init?: RequestInit) => Promise<Response>;

/** The host's JSON answer; a body that is not a JSON object reads as an empty one. */
export type ReponseJson = Record<string, unknown>;

async function corpsJson(reponse: Response): Promise<ReponseJson> {
  try {
    const valeur: unknown = await reponse.json();
    return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur) ? (valeur as ReponseJson) : {};
  } catch {
    return {};
  }
}

const texteOu = (valeur: unknown, defaut: string) => (typeof valeur === 'string' && valeur !== '' ? valeur : defaut);

const JSON_POST = (corps: unknown, token?: string): RequestInit => ({
  method: 'POST',
  headers: { 'Content-Type': 'application/json', ...(token !== undefined ? { Authorization: `Bearer ${token}` } : {}) },
  body: JSON.stringify(corps),
  cache: 'no-store',
});

export class ApiClientLan {
  constructor(private readonly f: Fetch) {}

  /** Null on a network failure. */
  private async json(chemin: string, init?: RequestInit): Promise<ReponseJson | null> {
    let reponse: Response;
    try {
      reponse = await this.f(chemin, init);
    } catch {
      return null;
    }
    return corpsJson(reponse);
  }

  rejoindre(code: string, deviceLabel: string): Promise<ReponseJson | null> {
    return this.json('/api/wifi/rejoindre', JSON_POST({ code: code.trim(), device_label: deviceLabel }));
  }

  sel(identifiant: string): Promise<ReponseJson | null> {
    const id = encodeURIComponent(identifiant.trim().toLowerCase());
    return this.json(`/api/wifi/salt?identifiant=${id}`, { cache: 'no-store' });
  }

  connecter(corps: Record<string, string>): Promise<ReponseJson | null> {
    return this.json('/api/wifi/login', JSON_POST(corps));
  }

  async snapshot(token: string): Promise<ReponseJson> {
    let reponse: Response;
    try {
      reponse = await this.f('/api/wifi/snapshot', {
        headers: { Authorization: `Bearer ${token}`, Accept: 'application/json' },
        cache: 'no-store',
      });
    } catch {
      return { ok: false, erreur: 'Réseau Wi-Fi temporairement inaccessible.' };
    }
    const corps = await corpsJson(reponse);
    if (reponse.status === 401 || reponse.status === 403) {
      return { ok: false, revoque: true, erreur: texteOu(corps.erreur, 'Session expirée ou révoquée par le Propriétaire.') };
    }
    return corps;
  }

  async changer(changement: Record<string, unknown>, token: string): Promise<ReponseJson> {
    let reponse: Response;
    try {
      reponse = await this.f('/api/wifi/mutate', JSON_POST(changement, token));
    } catch {
      return { ok: false, horsLigne: true, erreur: 'Hors ligne : opération mise en attente de synchronisation.' };
    }
    const corps = await corpsJson(reponse);
    switch (reponse.status) {
      case 401:
        return { ok: false, revoque: true, erreur: texteOu(corps.erreur, 'Session révoquée ou expirée.') };
      case 403:
        return { ok: false, erreur: texteOu(corps.erreur, 'Action refusée pour votre rôle.') };
      case 409:
        return {
          ok: false,
          conflit: true,
          current: corps.current,
          revision: corps.revision,
          erreur: texteOu(corps.erreur, 'Conflit de version.'),
        };
      default:
        return corps;
    }
  }

  async deconnecter(token: string): Promise<void> {
    try {
      await this.f('/api/wifi/logout', JSON_POST({}, token));
    } catch {
      // The session ends on this side anyway; the host forgets it after 5 minutes.
    }
  }
}
