// The accounts of the main device: owner and collaborators, with invite,
// revoke and reactivate actions.
import type { Compte } from '../../core/compte';
import { libelleRole } from '../../core/roles';
import { estProprietaire } from '../collaborateurs';

export function TableComptes({
  comptes,
  inviter,
  basculer,
}: {
  comptes: readonly Compte[];
  inviter(compte: Compte): void;
  basculer(compte: Compte): void;
}) {
  return (
    <section className="zephal-card zephal-carte-equipe">
      <h3 className="zephal-carte-titre">Comptes de l'équipe</h3>
      <div className="zephal-table-equipe" tabIndex={0} role="region" aria-label="Comptes de l'équipe">
        <table data-testid="table-comptes-equipe">
          <thead>
            <tr>
              <th>Identifiant</th>
              <th>Nom</th>
              <th>Rôle</th>
              <th>Premier accès</th>
              <th>Statut</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {comptes.map((c) => {
              const maitre = estProprietaire(c);
              return (
                <tr key={c.id} data-testid={`compte-equipe-${c.identifiant}`}>
                  <td>{c.identifiant}</td>
                  <td>{c.nom_complet}</td>
                  <td>{libelleRole(c.role)}</td>
                  <td>
                    {maitre ? (
                      '—'
                    ) : c.premier_acces === true ? (
                      <span className="zephal-badge orange">À personnaliser</span>
                    ) : (
                      <span className="zephal-badge vert">Personnalisé</span>
                    )}
                  </td>
                  <td>
                    {c.actif === true ? (
                      <span className="zephal-badge vert">Actif</span>
                    ) : (
                      <span className="zephal-badge rouge">Révoqué</span>
                    )}
                  </td>
                  <td className="zephal-actions-ligne">
                    {maitre ? (
                      'Maître'
                    ) : (
                      <>
                        {c.actif === true && (
                          <button type="button" className="zephal-btn" onClick={() => inviter(c)}>
                            Inviter (15 min)
                          </button>
                        )}
                        <button
                          type="button"
                          className={`zephal-btn${c.actif === true ? ' destructif' : ''}`}
                          data-testid={`basculer-compte-${c.identifiant}`}
                          onClick={() => basculer(c)}
                        >
                          {c.actif === true ? 'Révoquer' : 'Réactiver'}
                        </button>
                      </>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </section>
  );
}
