// The LAN client's connection banner, above the header. On phones it is one line: the state and the
// two actions; the account's name and role are behind a tap on the state, so that the list keeps
// the screen.
import { useState } from 'react';
import { libelleRole } from '../../core/roles';
import { MESSAGES_CLIENT, type SessionClientLan } from '../client/session-client';
import { useEtatClient } from './contexte-equipe';
import { AvisRemplacements } from './AvisRemplacements';

export function BanniereWifi({ client }: { client: SessionClientLan }) {
  const etat = useEtatClient(client);
  const [details, setDetails] = useState(false);
  if (!etat?.compte) return null;
  const n = etat.file.length;
  return (
    <>
      <div
        className={`zephal-banniere-wifi${etat.enLigne ? '' : ' hors-ligne'}${details ? ' details-ouverts' : ''}`}
        data-testid="banniere-wifi-secondaire"
        role="status"
      >
        <button
          type="button"
          className="zephal-banniere-wifi-resume"
          data-testid="banniere-wifi-details"
          aria-expanded={details}
          title="Afficher le compte connecté"
          onClick={() => setDetails((d) => !d)}
        >
          <span data-testid="statut-wifi-secondaire">
            {etat.enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)'}
          </span>
          <span className="zephal-banniere-wifi-compte">{` · ${etat.compte.nom_complet || etat.compte.identifiant} (${libelleRole(etat.compte.role)})`}</span>
          {n > 0 && (
            <>
              {' '}
              <strong data-testid="compteur-brouillons-wifi">· {n} opération(s) en attente</strong>
            </>
          )}
        </button>
        <span className="zephal-banniere-wifi-actions">
          <button
            type="button"
            className="zephal-btn"
            data-testid="btn-sync-wifi-maintenant"
            onClick={() => void client.synchroniser()}
          >
            Synchroniser
          </button>
          <button
            type="button"
            className="zephal-btn"
            data-testid="btn-deconnexion-wifi"
            onClick={() => void client.terminer(MESSAGES_CLIENT.deconnexion, true)}
          >
            Déconnexion
          </button>
        </span>
      </div>
      <AvisRemplacements avis={etat.avis} effacer={() => client.effacerAvis()} />
    </>
  );
}
