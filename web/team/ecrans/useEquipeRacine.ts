// The root's part of the team and LAN features: deciding whether the page is a
// LAN client (and restoring its session), the LAN client's timers, the main
// device's LAN sharing control, and the conflict queue shared by both.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { obtenirBaseLocale } from '../../core/db';
import { hotePresent } from '../../core/hote';
import type { Structure } from '../../core/parametres/structure';
import { stockageLocal, stockageSession } from '../../core/stockage';
import { FileConflits } from '../../data/conflits-file';
import { resoudreConflit } from '../../data/resolution';
import type { EntreeConflit } from '../../data/sync-comparaison';
import { demarrerVeille } from '../../security/inactivite';
import { ApiClientLan } from '../client/api';
import { AttenteRevision, pauseAnnulable } from '../client/attente-revision';
import { detecterPage } from '../client/detection';
import { MESSAGES_CLIENT, SessionClientLan } from '../client/session-client';
import { ControlePartage } from '../hote/controle-partage';
import { useEtatClient, type ValeurEquipe } from './contexte-equipe';

/** The LAN client refreshes, or replays its queue, this often. */
export const PERIODE_CLIENT_MS = 4000;

export interface OptionsEquipeRacine {
  utilisateur(): string;
  structure(): Structure;
  recompter(): void;
  rafraichirComptes(): void;
}

export function useEquipeRacine(options: OptionsEquipeRacine) {
  const o = useRef(options);
  o.current = options;
  const [conflits] = useState(() => new FileConflits());
  const [client, setClient] = useState<SessionClientLan | null>(null);
  const [partage, setPartage] = useState<ControlePartage | null>(null);
  const etatClient = useEtatClient(client);

  /** First step of the start-up: true when the page runs as a LAN client, its session then restored. */
  const demarrerClient = useCallback(async (): Promise<boolean> => {
    const detection = await detecterPage(hotePresent());
    if (!detection.estSecondaire) return false;
    const c = new SessionClientLan({
      api: new ApiClientLan((entree, init) => window.fetch(entree, init)),
      detection,
      session: stockageSession(),
      local: stockageLocal(),
      ajouterConflits: (entrees) => conflits.ajouter(entrees),
    });
    await c.restaurer();
    setClient(c);
    return true;
  }, [conflits]);

  /** On the main device, once its data is read: the LAN sharing control. */
  const demarrerPrincipal = useCallback(async (): Promise<void> => {
    const p = new ControlePartage({
      base: obtenirBaseLocale(),
      pont: hotePresent,
      origine: window.location.origin,
      utilisateur: () => o.current.utilisateur(),
      structure: () => o.current.structure(),
      surComptes: () => o.current.rafraichirComptes(),
      surFiches: () => o.current.recompter(),
      ajouterConflits: (entrees) => conflits.ajouter(entrees),
    });
    await p.demarrer();
    setPartage(p);
  }, [conflits]);

  useEffect(() => () => partage?.arreter(), [partage]);

  // The LAN client's periodic work and inactivity watch, while a session is open.
  const sessionClient = client !== null && etatClient?.compte != null;
  useEffect(() => {
    if (!client || !sessionClient) return;
    // Changes on the host come through the held request; the timer is the fallback when it fails.
    const attente = new AttenteRevision({
      token: () => client.etat.token,
      revision: () => client.revisionConnue,
      attendre: (token, revision, signal) => client.api.attendreRevision(token, revision, signal),
      rafraichir: () => client.rafraichir(),
      pause: pauseAnnulable,
      maintenant: () => Date.now(),
    });
    attente.demarrer();
    const minuteur = setInterval(
      () => void client.synchroniser({ sansRafraichir: attente.saine() && client.etat.enLigne }),
      PERIODE_CLIENT_MS,
    );
    // The browser says at once when the Wi-Fi goes or comes back: the status follows without
    // waiting for the next request, and a return synchronises (queued changes, fresh tables).
    const horsLigne = () => client.signalerHorsLigne();
    const enLigne = () => void client.synchroniser();
    window.addEventListener('offline', horsLigne);
    window.addEventListener('online', enLigne);
    const arreterVeille = demarrerVeille({
      appareil: 'client_lan',
      fenetre: window,
      document,
      surExpiration: (raison) => void client.terminer(raison, true),
    });
    return () => {
      clearInterval(minuteur);
      attente.arreter();
      window.removeEventListener('offline', horsLigne);
      window.removeEventListener('online', enLigne);
      arreterVeille();
    };
  }, [client, sessionClient]);

  const resoudre = useCallback(
    (entree: EntreeConflit, choix: 'local' | 'distant') =>
      resoudreConflit(entree, choix, {
        base: obtenirBaseLocale(),
        file: conflits,
        utilisateur: o.current.utilisateur(),
        client: client && client.etat.token ? client : null,
        afficherMessage: (message) => partage?.definirMessage(message),
        recompter: () => o.current.recompter(),
      }),
    [client, partage, conflits],
  );

  const valeur: ValeurEquipe = useMemo(
    () => ({ partage, client, conflits, resoudre }),
    [partage, client, conflits, resoudre],
  );

  /** The header's padlock and the menus' "Déconnexion Wi-Fi" on a LAN client. */
  const deconnecterClient = useCallback(() => void client?.terminer(MESSAGES_CLIENT.deconnexion, true), [client]);

  return { valeur, client, etatClient, partage, demarrerClient, demarrerPrincipal, deconnecterClient };
}
