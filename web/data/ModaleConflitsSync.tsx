// The global conflict dialog: always the first queued conflict, the two
// versions side by side, and the user's choice.
import { useState } from 'react';
import { Modale } from '../modules/ecran/Modale';
import { moduleParTable } from '../core/catalogue';
import type { FileConflits } from './conflits-file';
import { lignesComparaison, versionOuUn, type EntreeConflit } from './sync-comparaison';
import type { ChoixConflit } from './sync';

export function ModaleConflitsSync({
  file,
  entrees,
  resoudre,
}: {
  file: FileConflits;
  entrees: readonly EntreeConflit[];
  resoudre(entree: EntreeConflit, choix: ChoixConflit): Promise<void>;
}) {
  const [occupe, setOccupe] = useState(false);
  const entree = entrees[0];
  if (!entree) return null;
  const module = moduleParTable(entree.table);
  const libelle = (cle: string) => module?.champs.find((c) => c.cle === cle)?.libelle ?? cle;
  const n = entrees.length;

  const choisir = async (choix: ChoixConflit) => {
    if (occupe) return;
    setOccupe(true);
    try {
      await file.pendantResolution(() => resoudre(entree, choix));
    } finally {
      setOccupe(false);
    }
  };

  return (
    <Modale nom="Résolution de conflit de synchronisation" testId="modal-conflits-sync" classe="zephal-modale-conflits" fermer={() => file.vider()}>
      <div className="zephal-conflit-entete">
        <h2>
          Conflit de synchronisation ({n} restant{n > 1 ? 's' : ''})
        </h2>
        <button type="button" className="zephal-btn" disabled={occupe} onClick={() => file.vider()}>
          Reporter
        </button>
      </div>
      <p className="zephal-sous-titre">
        Module : {module?.nom ?? entree.table} · Fiche {entree.id.slice(0, 12)}{' '}
        <span className={`zephal-badge ${entree.source === 'wifi' ? 'bleu' : 'orange'}`}>
          {entree.source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)'}
        </span>
      </p>
      <p>
        Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à
        conserver : aucune donnée n'est écrasée silencieusement.
      </p>
      <div className="zephal-conflit-tableau">
        <table>
          <thead>
            <tr>
              <th>Champ</th>
              <th>Ma version locale (v{versionOuUn(entree.local)})</th>
              <th>Version distante / Maître (v{versionOuUn(entree.distant)})</th>
            </tr>
          </thead>
          <tbody>
            {lignesComparaison(entree).map((l) => (
              <tr key={l.cle} className={l.differe ? 'zephal-conflit-differe' : undefined}>
                <td>{libelle(l.cle)}</td>
                <td>{l.local}</td>
                <td>{l.distant}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="zephal-modale-actions">
        <button type="button" className="zephal-btn" data-testid="conflit-prendre-distant" disabled={occupe} onClick={() => void choisir('distant')}>
          Prendre la version distante
        </button>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="conflit-garder-local"
          disabled={occupe}
          onClick={() => void choisir('local')}
        >
          Garder ma version locale
        </button>
      </div>
    </Modale>
  );
}
