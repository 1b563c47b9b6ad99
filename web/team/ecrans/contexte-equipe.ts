// What the team and LAN parts give the screens, through one React context set
// by the root: the LAN sharing control on the main device, the LAN client's
// session in a collaborator's browser, and the conflict queue on both.
import { createContext, useContext, useSyncExternalStore } from 'react';
import type { FileConflits } from '../../data/conflits-file';
import type { EntreeConflit } from '../../data/sync-comparaison';
import type { SessionClientLan, EtatClient } from '../client/session-client';
import type { ControlePartage, EtatPartage } from '../hote/controle-partage';

export interface ValeurEquipe {
  /** Main device only. */
  partage: ControlePartage | null;
  /** LAN client only. */
  client: SessionClientLan | null;
  conflits: FileConflits;
  /** Settles the first queued conflict (the dialog's buttons). */
  resoudre(entree: EntreeConflit, choix: 'local' | 'distant'): Promise<void>;
}

export const ContexteEquipe = createContext<ValeurEquipe | null>(null);

export function useEquipe(): ValeurEquipe | null {
  return useContext(ContexteEquipe);
}

const rien = () => () => {};

export function useEtatPartage(partage: ControlePartage | null): EtatPartage | null {
  return useSyncExternalStore(partage?.abonner ?? rien, () => partage?.etat ?? null);
}

export function useEtatClient(client: SessionClientLan | null): EtatClient | null {
  return useSyncExternalStore(client?.abonner ?? rien, () => client?.etat ?? null);
}

export function useConflits(file: FileConflits | undefined): readonly EntreeConflit[] {
  return useSyncExternalStore(file?.abonner ?? rien, () => file?.liste ?? AUCUN);
}

const AUCUN: readonly EntreeConflit[] = [];
