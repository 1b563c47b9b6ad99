// The LAN client's connection banner, above the header.
import { libelleRole } from '../../core/roles';
import { MESSAGES_CLIENT, type SessionClientLan } from '../client/session-client';
import { useEtatClient } from './contexte-equipe';

export function BanniereWifi({ client }: { client: SessionClientLan }) {
  const etat = useEtatClient(client);
  if (!etat?.compte) return null;
  const n = etat.file.length;
  return (
    <div
      className={`zephal-banniere-wifi${etat.enLigne ? '' : ' hors-ligne'}`}
      data-testid="banniere-wifi-secondaire"
      role="status"
    >
      <span>
        <span data-testid="statut-wifi-secondaire">{etat.enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)'}</span>
        {` · ${etat.compte.nom_complet || etat.compte.identifiant} (${libelleRole(etat.compte.role)})`}
        {n > 0 && (
          <>
            {' '}
            <strong data-testid="compteur-brouillons-wifi">· {n} opération(s) en attente</strong>
          </>
        )}
      </span>
      <span className="zephal-banniere-wifi-actions">
        <button type="button" className="zephal-btn" data-testid="btn-sync-wifi-maintenant" onClick={() => void client.synchroniser()}>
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
  );
}
