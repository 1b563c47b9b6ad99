// Which tab the join screen opens on. An invitation code serves once: a collaborator whose session
// ended (inactivity, revocation, logout) has an account already and comes back to log in, so the
// screen opens on the login tab; a first visit opens on the code tab.
import type { EtatClient } from './session-client';

export type OngletRejoindre = 'invitation' | 'connexion';

export function ongletInitial(etat: Pick<EtatClient, 'message'>): OngletRejoindre {
  return etat.message.trim() !== '' ? 'connexion' : 'invitation';
}
