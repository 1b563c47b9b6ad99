// An accessible modal dialog: the focus moves in and stays in, Escape and a press on the backdrop close
// it (asking first when something was typed in it), and the focus returns to the control that opened it.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useFocusDialogue } from './focus-dialogue';

interface ProprietesModale {
  /** Accessible name of the dialog. */
  nom: string;
  testId?: string;
  fermer(): void;
  /** Something was typed in the dialog: closing by Escape or the backdrop asks first. */
  saisieEnCours?: boolean;
  /** Extra class of the dialog box (width variants). */
  classe?: string;
  children: ReactNode;
}

export function Modale({ nom, testId, fermer, saisieEnCours, classe, children }: ProprietesModale) {
  const boite = useRef<HTMLDivElement>(null);
  const [question, setQuestion] = useState(false);
  const demanderFermeture = () => {
    if (saisieEnCours && !question) setQuestion(true);
    else if (question) setQuestion(false);
    else fermer();
  };
  useFocusDialogue(boite, demanderFermeture);
  // Back from the question, the focus returns to the first entry of the dialog.
  const questionPosee = useRef(false);
  useEffect(() => {
    if (question) questionPosee.current = true;
    else if (questionPosee.current)
      boite.current?.querySelector<HTMLElement>('input, select, textarea, button')?.focus();
  }, [question]);
  return (
    <div
      className="zephal-modale-fond"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) demanderFermeture();
      }}
    >
      <div
        ref={boite}
        className={`zephal-modale zephal-card${classe ? ` ${classe}` : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={nom}
        data-testid={testId}
        tabIndex={-1}
      >
        {question && <QuestionAbandon continuer={() => setQuestion(false)} abandonner={fermer} />}
        {/* Hidden, not removed, while the question is asked: what was typed stays. */}
        <div className="zephal-modale-contenu" hidden={question}>
          {children}
        </div>
      </div>
    </div>
  );
}

function QuestionAbandon(p: { continuer(): void; abandonner(): void }) {
  return (
    <div className="zephal-question-abandon" data-testid="question-abandon-saisie">
      <h2>Abandonner la saisie ?</h2>
      <p>Les informations saisies dans cette fenêtre seront perdues.</p>
      <div className="zephal-modale-actions">
        <button
          type="button"
          className="zephal-btn primaire"
          data-focus-initial
          data-testid="continuer-saisie-modale"
          onClick={p.continuer}
          autoFocus
        >
          Continuer la saisie
        </button>
        <button
          type="button"
          className="zephal-btn destructif"
          data-testid="abandonner-saisie-modale"
          onClick={p.abandonner}
        >
          Abandonner
        </button>
      </div>
    </div>
  );
}
