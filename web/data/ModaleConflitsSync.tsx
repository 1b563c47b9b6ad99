// The global conflict dialog: always the first queued conflict, the two
// versions side by side, and the user's choice. When both sides started from a
// known version, only the fields changed on both sides are shown, each with its
// own choice; the other changes of both sides are already merged.
import { useState } from 'react';
import { Modale } from '../core/ui/Modale';
import { moduleParTable } from '../core/catalogue';
import { designationFiche } from '../core/catalogue/designation';
import type { FileConflits } from './conflits-file';
import { groupesFusionnes, lignesComparaison, versionOuUn, type EntreeConflit } from './sync-comparaison';
import type { ChoixConflit } from './sync';
import type { Cote } from '../core/db/fusion-champs';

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
  // The choices made for the entry shown; another entry starts with its local values.
  const [choix, setChoix] = useState<{ entree?: EntreeConflit; parGroupe: Record<string, Cote> }>({ parGroupe: {} });
  const entree = entrees[0];
  if (!entree) return null;
  const module = moduleParTable(entree.table);
  const libelle = (cle: string) => module?.champs.find((c) => c.cle === cle)?.libelle ?? cle;
  const n = entrees.length;
  const parChamp = entree.champs !== undefined;
  const choisis = choix.entree === entree ? choix.parGroupe : {};
  const choisirChamp = (groupe: string, cote: Cote) => setChoix({ entree, parGroupe: { ...choisis, [groupe]: cote } });
  const fusionnes = groupesFusionnes(entree).map(libelle);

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
    <Modale
      nom="Résolution de conflit de synchronisation"
      testId="modal-conflits-sync"
      classe="zephal-modale-conflits"
      fermer={() => file.vider()}
    >
      <div className="zephal-conflit-entete">
        <h2>
          Conflit de synchronisation ({n} restant{n > 1 ? 's' : ''})
        </h2>
        <button type="button" className="zephal-btn" disabled={occupe} onClick={() => file.vider()}>
          Reporter
        </button>
      </div>
      <p className="zephal-sous-titre">
        Module : {module?.nom ?? entree.table} ·{' '}
        {module ? designationFiche(module, { ...entree.distant, ...entree.local }) : 'Fiche'}{' '}
        <span className={`zephal-badge ${entree.source === 'wifi' ? 'bleu' : 'orange'}`}>
          {entree.source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)'}
        </span>
      </p>
      {parChamp ? (
        <>
          <p>
            Cette fiche a été modifiée en parallèle sur deux appareils. Les champs ci-dessous ont été changés des deux
            côtés : choisissez pour chacun la valeur à conserver. Aucune donnée n'est écrasée silencieusement.
          </p>
          {fusionnes.length > 0 && (
            <p data-testid="conflit-champs-fusionnes">Déjà fusionnés sans question : {fusionnes.join(', ')}.</p>
          )}
        </>
      ) : (
        <p>
          Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la
          version à conserver : aucune donnée n'est écrasée silencieusement.
        </p>
      )}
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
            {lignesComparaison(entree).map((l) =>
              parChamp ? (
                <tr key={l.cle} className="zephal-conflit-differe" data-testid={`conflit-champ-${l.cle}`}>
                  <th scope="row">{libelle(l.cle)}</th>
                  {(['local', 'distant'] as const).map((cote) => (
                    <td key={cote}>
                      <label className="zephal-conflit-choix">
                        <input
                          type="radio"
                          name={`conflit-${l.cle}`}
                          data-testid={`conflit-choix-${l.cle}-${cote}`}
                          checked={(choisis[l.cle] ?? 'local') === cote}
                          disabled={occupe}
                          onChange={() => choisirChamp(l.cle, cote)}
                        />{' '}
                        {cote === 'local' ? l.local : l.distant}
                      </label>
                    </td>
                  ))}
                </tr>
              ) : (
                <tr key={l.cle} className={l.differe ? 'zephal-conflit-differe' : undefined}>
                  <td>{libelle(l.cle)}</td>
                  <td>{l.local}</td>
                  <td>{l.distant}</td>
                </tr>
              ),
            )}
          </tbody>
        </table>
      </div>
      <div className="zephal-modale-actions">
        <button
          type="button"
          className="zephal-btn"
          data-testid="conflit-prendre-distant"
          disabled={occupe}
          onClick={() => void choisir('distant')}
        >
          Prendre la version distante
        </button>
        <button
          type="button"
          className={parChamp ? 'zephal-btn' : 'zephal-btn primaire'}
          data-testid="conflit-garder-local"
          disabled={occupe}
          onClick={() => void choisir('local')}
        >
          Garder ma version locale
        </button>
        {parChamp && (
          <button
            type="button"
            className="zephal-btn primaire"
            data-testid="conflit-appliquer-choix"
            disabled={occupe}
            onClick={() => void choisir(choisis)}
          >
            Appliquer mes choix
          </button>
        )}
      </div>
    </Modale>
  );
}
