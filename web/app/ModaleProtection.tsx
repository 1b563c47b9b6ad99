// Confirmation asked before leaving a module form that holds unsaved input; Escape stays on the form.
import { useRef } from 'react';
import { useFocusDialogue } from '../core/ui/focus-dialogue';

export function ModaleProtection(p: { continuer(): void; quitter(): void }) {
  const boite = useRef<HTMLDivElement>(null);
  useFocusDialogue(boite, p.continuer);
  return (
    <div className="zephal-modale-fond">
      <div
        ref={boite}
        className="zephal-modale zephal-card"
        role="dialog"
        aria-modal="true"
        aria-label="Quitter le formulaire en cours"
        data-testid="modal-protection-nav"
      >
        <h2>Modifications non enregistrées</h2>
        <p>
          Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou
          quitter sans enregistrer ?
        </p>
        <div className="zephal-modale-actions">
          <button type="button" className="zephal-btn primaire" data-focus-initial onClick={p.continuer}>
            Continuer la saisie
          </button>
          <button type="button" className="zephal-btn destructif" onClick={p.quitter}>
            Quitter sans enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}
