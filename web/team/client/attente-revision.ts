// The LAN client's held request: instead of waiting for its next poll, the phone
// asks the host to answer when the data changes (or after 25 s), refreshes at
// once when it does, and asks again. The periodic synchronisation stays as the
// fallback and takes over whenever holding fails: an older host that does not
// offer the route, a host that holds too many requests, a network failure.
import type { ReponseAttente } from './api';

/** After a failure (network, a host holding too many), this long before holding again. */
export const PAUSE_APRES_ECHEC_MS = 4000;
/** The host answers a held request after 25 s: beyond this, holding is not working. */
export const ATTENTE_SAINE_MS = 35_000;

export interface DependancesAttente {
  /** The session's token; null once it ended. */
  token(): string | null;
  /** The revision of the tables in memory; null before the first snapshot. */
  revision(): number | null;
  attendre(token: string, revision: number | null, signal: AbortSignal): Promise<ReponseAttente>;
  /** The data changed on the host (or the session ended there): refresh now. */
  rafraichir(): Promise<void>;
  pause(ms: number, signal: AbortSignal): Promise<void>;
  maintenant(): number;
}

export function pauseAnnulable(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((fin) => {
    const arreter = () => {
      clearTimeout(minuteur);
      fin();
    };
    const minuteur = setTimeout(() => {
      signal.removeEventListener('abort', arreter);
      fin();
    }, ms);
    signal.addEventListener('abort', arreter, { once: true });
  });
}

export class AttenteRevision {
  private arret: AbortController | null = null;
  private derniereReponse = Number.NEGATIVE_INFINITY;

  constructor(private readonly d: DependancesAttente) {}

  /** True while held requests come back in time: the periodic refresh may then skip its snapshot. */
  saine(): boolean {
    return this.arret !== null && this.d.maintenant() - this.derniereReponse < ATTENTE_SAINE_MS;
  }

  demarrer(): void {
    if (this.arret) return;
    const arret = new AbortController();
    this.arret = arret;
    void this.boucle(arret.signal);
  }

  arreter(): void {
    this.arret?.abort();
    this.arret = null;
  }

  private async boucle(signal: AbortSignal): Promise<void> {
    while (!signal.aborted) {
      const token = this.d.token();
      if (!token) break;
      const connue = this.d.revision();
      const r = await this.d.attendre(token, connue, signal);
      if (signal.aborted) break;
      if (r.issue === 'revision') {
        this.derniereReponse = this.d.maintenant();
        if (r.revision === connue) continue;
        await this.d.rafraichir();
        // The snapshot did not come: asking again at once would only spin.
        if (this.d.revision() === connue) await this.d.pause(PAUSE_APRES_ECHEC_MS, signal);
        continue;
      }
      this.derniereReponse = Number.NEGATIVE_INFINITY;
      // The refresh reads why the session ended and shows the join screen.
      if (r.issue === 'revoque') {
        await this.d.rafraichir();
        break;
      }
      // This host does not hold requests: polling alone, as before.
      if (r.issue === 'indisponible') break;
      await this.d.pause(PAUSE_APRES_ECHEC_MS, signal);
    }
    if (this.arret?.signal === signal) this.arret = null;
  }
}
