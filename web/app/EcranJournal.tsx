// Audit journal screen: the 80 most recent entries and the chain verification.
import { useEffect, useState } from 'react';
import { obtenirBaseLocale } from '../core/db';
import { lireDernieresEntrees, verifierJournal, type EntreeJournal } from '../core/journal/journal';

/** "2026-12-01T02:08:58.346Z" → "2026-12-01 02:08:58". */
export const horodatageAffiche = (horodatage: string) => horodatage.replace('T', ' ').slice(0, 19);

export function EcranJournal() {
  const [entrees, setEntrees] = useState<EntreeJournal[]>([]);
  const [resultat, setResultat] = useState('');
  const [verification, setVerification] = useState(false);

  useEffect(() => {
    let annule = false;
    lireDernieresEntrees(obtenirBaseLocale())
      .then((lues) => !annule && setEntrees(lues))
      .catch(() => undefined);
    return () => {
      annule = true;
    };
  }, []);

  const verifier = async () => {
    setVerification(true);
    try {
      const r = await verifierJournal(obtenirBaseLocale());
      setResultat(r.intact ? `Chaîne SHA-256 intacte (${r.total} entrées).` : `Anomalie détectée à l'index ${r.anomalieIndex}.`);
    } catch {
      setResultat('Vérification impossible : la base de données locale ne répond pas.');
    } finally {
      setVerification(false);
    }
  };

  return (
    <section className="zephal-ecran" data-testid="ecran-journal">
      <div className="zephal-ecran-entete">
        <h2 className="zephal-ecran-titre">Journal d'audit chaîné (SHA-256)</h2>
        <button type="button" className="zephal-btn primaire" data-testid="btn-verifier-journal" disabled={verification} onClick={verifier}>
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {resultat && (
        <p className="zephal-info" role="status" data-testid="resultat-journal">
          {resultat}
        </p>
      )}
      <div className="zephal-table-defilante zephal-card">
        <table className="zephal-table">
          <thead>
            <tr>
              <th>Horodatage UTC</th>
              <th>Utilisateur</th>
              <th>Action</th>
              <th>Cible</th>
              <th>Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {entrees.map((e) => (
              <tr key={e.id}>
                <td>{horodatageAffiche(e.horodatage)}</td>
                <td>{e.utilisateur}</td>
                <td>{e.action}</td>
                <td>{e.cible}</td>
                <td>
                  <code>{e.hash_courant.slice(0, 12)}</code>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
