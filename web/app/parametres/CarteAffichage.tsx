// Display card: form field sizes of this device, backups and example data.
import { useState } from 'react';
import { BoutonsSauvegarde } from '../../data/sauvegarde/BoutonsSauvegarde';
import { effacerExemples, genererExemples, messageErreurBase, obtenirBaseLocale } from '../../core/db';
import { useShell } from '../../core/ecran/contexte';
import { preferencesParDefaut } from '../../core/parametres/preferences-formulaire';

export function CarteAffichage({ afficherMessage }: { afficherMessage(message: string): void }) {
  const s = useShell();
  const [occupe, setOccupe] = useState(false);
  const { hauteurChampPx: h, espacementLibellePx: g } = s.preferencesFormulaire;
  const unite = s.modeTelephone ? 'dp' : 'px';

  const exemples = async (operation: 'generer' | 'effacer') => {
    if (occupe || !s.droits.peutEcrire) return;
    setOccupe(true);
    try {
      if (operation === 'generer') {
        const n = await genererExemples(obtenirBaseLocale(), s.utilisateur);
        afficherMessage(`${n} exemples créés.`);
      } else {
        const n = await effacerExemples(obtenirBaseLocale(), s.utilisateur);
        afficherMessage(`${n} exemples supprimés (vos fiches réelles sont préservées).`);
      }
    } catch (erreur) {
      afficherMessage(messageErreurBase(erreur));
    } finally {
      await s.recompter();
      setOccupe(false);
    }
  };

  return (
    <section className="zephal-card zephal-carte-parametres" id="param-affichage">
      <h3 className="zephal-carte-titre">Affichage des formulaires, sauvegardes chiffrées et exemples</h3>
      <label className="zephal-field">
        <span className="zephal-label">
          Hauteur ({h} {unite})
        </span>
        <input
          id="reg-hauteur"
          type="range"
          min={40}
          max={56}
          value={h}
          data-testid="slider-hauteur-champs"
          onChange={(e) =>
            s.changerPreferencesFormulaire({ hauteurChampPx: Number(e.target.value), espacementLibellePx: g })
          }
        />
      </label>
      <label className="zephal-field">
        <span className="zephal-label">
          Écart libellé ({g} {unite})
        </span>
        <input
          id="reg-esp"
          type="range"
          min={2}
          max={16}
          value={g}
          data-testid="slider-espacement-libelle"
          onChange={(e) =>
            s.changerPreferencesFormulaire({ hauteurChampPx: h, espacementLibellePx: Number(e.target.value) })
          }
        />
      </label>
      <div className="zephal-card zephal-apercu-reglages" data-testid="apercu-reglages-form">
        <p className="zephal-label">Aperçu immédiat (mémorisé pour votre compte)</p>
        <label className="zephal-field">
          <span className="zephal-label">Exemple de libellé</span>
          <input
            className="zephal-input"
            readOnly
            value={
              s.modeTelephone
                ? 'Saisie 40 dp / 2 dp — compacte et confortable'
                : 'Saisie confortable 16 px — hauteur et espacement appliqués'
            }
          />
        </label>
      </div>
      <div className="zephal-actions zephal-actions-multiples">
        <button
          type="button"
          className="zephal-btn"
          data-testid="btn-reset-reglages-form"
          onClick={() => s.changerPreferencesFormulaire(preferencesParDefaut(s.modeTelephone))}
        >
          {s.modeTelephone ? 'Rétablir par défaut (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut'}
        </button>
        <BoutonsSauvegarde afficherMessage={afficherMessage} />
        <button
          type="button"
          className="zephal-btn"
          data-testid="btn-generer-exemples"
          disabled={occupe}
          onClick={() => void exemples('generer')}
        >
          Générer des exemples
        </button>
        <button
          type="button"
          className="zephal-btn destructif"
          data-testid="btn-effacer-exemples"
          disabled={occupe}
          onClick={() => void exemples('effacer')}
        >
          Effacer les exemples
        </button>
      </div>
    </section>
  );
}
