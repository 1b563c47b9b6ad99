// The LAN sharing card: status badge, start/stop button and, while sharing,
// the collaborators' devices connected to the host.
import { Icone } from '../../core/Icone';
import { libelleRole } from '../../core/roles';
import type { ControlePartage, EtatPartage } from '../hote/controle-partage';

const heure = (ms: number) =>
  new Date(ms).toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit', second: '2-digit' });

export function CartePartage({ partage, etat }: { partage: ControlePartage; etat: EtatPartage }) {
  const { statut } = etat;
  return (
    <section className="zephal-card zephal-carte-equipe">
      <h3 className="zephal-carte-titre">Partage Wi-Fi local multi-appareils</h3>
      <p className="zephal-sous-titre zephal-muted">
        Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur
        navigateur ou QR Code sur le même réseau Wi-Fi.
      </p>
      <div className="zephal-actions">
        <span className={`zephal-badge ${statut.actif ? 'vert' : ''}`} data-testid="badge-serveur-wifi">
          {statut.actif ? `Actif · ${statut.url_base}` : 'Serveur Wi-Fi arrêté'}
        </span>
        <button
          type="button"
          className={`zephal-btn ${statut.actif ? 'destructif' : 'primaire'}`}
          data-testid="btn-toggle-wifi"
          onClick={() => void partage.basculer()}
        >
          <Icone nom="equipe" />
          {statut.actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
        </button>
      </div>
      {statut.actif && statut.rejoindre_refuse_ms > 0 && (
        <p className="zephal-error" role="alert" data-testid="alerte-rejoindre-refuse">
          Trop de codes d'invitation erronés ont été essayés sur ce réseau : les nouvelles arrivées sont refusées
          pendant encore {Math.ceil(statut.rejoindre_refuse_ms / 60_000)} min. Les collaborateurs déjà connectés ne sont
          pas concernés.
        </p>
      )}
      {statut.actif && (
        <div className="zephal-appareils">
          <h4 className="zephal-section-titre">Appareils secondaires connectés ({statut.sessions.length})</h4>
          {statut.sessions.length === 0 ? (
            <p className="zephal-muted">
              Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code
              ou son lien d'invitation (15 min).
            </p>
          ) : (
            <div className="zephal-table-equipe" tabIndex={0} role="region" aria-label="Appareils connectés">
              <table data-testid="table-appareils-wifi">
                <thead>
                  <tr>
                    <th>Collaborateur</th>
                    <th>Rôle</th>
                    <th>Appareil</th>
                    <th>Dernière activité</th>
                    <th>Action</th>
                  </tr>
                </thead>
                <tbody>
                  {statut.sessions.map((s) => (
                    <tr key={s.token}>
                      <td>
                        {s.nom_complet} ({s.identifiant})
                      </td>
                      <td>{libelleRole(s.role)}</td>
                      <td>{s.device_label}</td>
                      <td>{heure(s.derniere_activite_ms)}</td>
                      <td>
                        <button
                          type="button"
                          className="zephal-btn destructif"
                          onClick={() => void partage.revoquerAppareil(s)}
                        >
                          Révoquer cet appareil
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
