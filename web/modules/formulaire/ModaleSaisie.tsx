// Asked when the user leaves a form that holds unsaved input.
import { Modale } from '../../core/ui/Modale';

export function ModaleSaisie(p: { continuer(): void; abandonner(): void; enregistrer(): void }) {
  return (
    <Modale nom="Modifications non enregistrées" testId="modal-protection-saisie" fermer={p.continuer}>
      <h2>Modifications non enregistrées</h2>
      <p>
        Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos
        modifications ?
      </p>
      <div className="zephal-modale-actions">
        <button
          type="button"
          className="zephal-btn"
          data-testid="btn-continuer-saisie"
          data-focus-initial
          onClick={p.continuer}
        >
          Continuer la saisie
        </button>
        <button
          type="button"
          className="zephal-btn destructif"
          data-testid="btn-abandonner-saisie"
          onClick={p.abandonner}
        >
          Abandonner
        </button>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="btn-enregistrer-quitter"
          onClick={p.enregistrer}
        >
          Enregistrer
        </button>
      </div>
    </Modale>
  );
}
