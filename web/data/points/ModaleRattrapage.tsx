// The other window's changes, shown before any of them replaces something here:
// what the copy on this computer and this window hold (the comparison of a
// restore), what taking them in would change, and an explicit confirmation when
// changes made here and not yet copied would be replaced. "Plus tard" changes
// nothing; the question comes back at the next start.
import { useState } from 'react';
import { CATALOGUE_MODULES } from '../../core/catalogue';
import type { PlanRattrapage } from '../../core/copie/rattrapage';
import { Modale } from '../../core/ui/Modale';
import { resumerRestauration } from '../sauvegarde/comparaison-restauration';
import { TableauComparaison } from '../sauvegarde/TableauComparaison';
import { lignesRattrapage, nomEnregistrement } from './resume-rattrapage';

interface ProprietesModaleRattrapage {
  plan: PlanRattrapage;
  /** Takes the safety point and applies; answers an error text, or null once done. */
  confirmer(): Promise<string | null>;
  plusTard(): void;
}

export function ModaleRattrapage({ plan, confirmer, plusTard }: ProprietesModaleRattrapage) {
  const [confirme, setConfirme] = useState(false);
  const [occupe, setOccupe] = useState(false);
  const [erreur, setErreur] = useState('');
  const resume = resumerRestauration(plan.tablesCopie, plan.tablesIci);
  const confirmationRequise = plan.ecrasees.length > 0;

  const valider = async () => {
    if (occupe || (confirmationRequise && !confirme)) return;
    setOccupe(true);
    setErreur('');
    const r = await confirmer();
    setOccupe(false);
    if (r) setErreur(r);
  };

  return (
    <Modale
      nom="Modifications faites dans l'autre fenêtre"
      testId="modale-rattrapage"
      classe="zephal-modale-rattrapage"
      fermer={() => !occupe && plusTard()}
    >
      <h2>Modifications faites dans l'autre fenêtre</h2>
      <p>
        Cette fenêtre et la copie de vos données sur cet ordinateur contiennent chacune des modifications que l'autre
        n'a pas (les deux fenêtres de l'application ont été utilisées tour à tour). Rien n'a encore été remplacé.
      </p>
      <div data-testid="resume-rattrapage">
        <TableauComparaison resume={resume} source="Copie sur cet ordinateur" base="Cette fenêtre" absent="0" />
        <ul>
          {lignesRattrapage(plan).map((ligne) => (
            <li key={ligne}>{ligne}</li>
          ))}
        </ul>
        {confirmationRequise && (
          <>
            <ul data-testid="liste-ecrasees">
              {plan.ecrasees.map((e) => (
                <li key={`${e.magasin}/${e.cle}`}>{nomEnregistrement(plan, e, CATALOGUE_MODULES)}</li>
              ))}
            </ul>
            <label className="zephal-case" data-testid="alerte-ecrasees">
              <input
                type="checkbox"
                checked={confirme}
                disabled={occupe}
                onChange={(ev) => setConfirme(ev.target.checked)}
              />{' '}
              Je confirme que ces modifications de cette fenêtre seront remplacées par les versions plus récentes de la
              copie.
            </label>
          </>
        )}
        <p>Un point de restauration de la copie est pris avant tout remplacement.</p>
      </div>
      {erreur && (
        <p className="zephal-error" role="alert">
          {erreur}
        </p>
      )}
      <div className="zephal-modale-actions">
        <button
          type="button"
          className="zephal-btn"
          data-testid="rattrapage-plus-tard"
          onClick={plusTard}
          disabled={occupe}
        >
          Plus tard
        </button>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="confirmer-rattrapage"
          onClick={() => void valider()}
          disabled={occupe || (confirmationRequise && !confirme)}
        >
          {occupe ? 'Traitement en cours…' : 'Reprendre les modifications'}
        </button>
      </div>
    </Modale>
  );
}
