// What the module screen needs on a LAN client: the tables of the last
// snapshot and the change sender, adapted to the module screen's seam.
import { useCallback, useMemo } from 'react';
import type { TablesLan } from '../../modules/ecran/chargement';
import type { ChangementLan, EnvoyeurChangementLan, IssueChangementLan } from '../../modules/ecran/enregistrement';
import type { IssueEnvoi, SessionClientLan } from '../client/session-client';
import { useEquipe, useEtatClient, useEtatPartage } from './contexte-equipe';

export function issueModule(issue: IssueEnvoi): IssueChangementLan {
  if (issue.ok && issue.horsLigne) return { statut: 'hors_ligne', message: issue.message };
  if (issue.conflit) return { statut: 'conflit', message: issue.message };
  if (issue.ok) return { statut: 'accepte', fiche: issue.record, message: issue.message };
  return { statut: 'refuse', message: issue.message };
}

export async function envoyerPourModule(client: SessionClientLan, c: ChangementLan): Promise<IssueChangementLan> {
  return issueModule(await client.envoyer(c));
}

export function useModuleLan(): { tablesLan?: TablesLan; envoyerChangementLan?: EnvoyeurChangementLan } {
  const equipe = useEquipe();
  const client = equipe?.client ?? null;
  const etat = useEtatClient(client);
  const versionFiches = useEtatPartage(equipe?.partage ?? null)?.versionFiches ?? 0;
  // On the main device the list reads the database; a new object only tells it that
  // collaborators' changes were applied, so that an open list shows them (the screen
  // reloads whenever this value changes, and reads it on a LAN client only).
  const signal = useMemo<TablesLan | undefined>(() => (versionFiches > 0 ? {} : undefined), [versionFiches]);
  const envoyer = useCallback((c: ChangementLan) => envoyerPourModule(client!, c), [client]);
  if (!client) return { tablesLan: signal };
  return { tablesLan: etat?.tables ?? {}, envoyerChangementLan: envoyer };
}
