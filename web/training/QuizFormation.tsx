// The evaluation form of one module: five questions, one radio group each.
// The answers live here and are forgotten when the form closes.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import type { DefinitionModule } from '../core/catalogue/types';
import type { Question } from './questions';

interface ProprietesQuiz {
  module: DefinitionModule;
  questions: readonly Question[];
  /** Marks the answers; returns true when the form must close. */
  corriger(reponses: readonly (number | undefined)[]): Promise<boolean>;
  annuler(): void;
}

export function QuizFormation({ module, questions, corriger, annuler }: ProprietesQuiz) {
  const [reponses, setReponses] = useState<(number | undefined)[]>(() => questions.map(() => undefined));
  const [occupe, setOccupe] = useState(false);
  const formulaire = useRef<HTMLFormElement>(null);
  // The form opens above the cards: bring it into view from the card that opened it.
  // Braces: recent browsers return a promise from scrollIntoView, which must not become the cleanup.
  useEffect(() => {
    formulaire.current?.scrollIntoView?.({ block: 'start', behavior: 'smooth' });
  }, []);

  const soumettre = async (e: FormEvent) => {
    e.preventDefault();
    if (occupe) return;
    setOccupe(true);
    try {
      if (await corriger(reponses)) return;
    } finally {
      setOccupe(false);
    }
  };

  return (
    <form
      ref={formulaire}
      className="zephal-card zephal-quiz"
      data-testid="quiz-formation"
      onSubmit={(e) => void soumettre(e)}
    >
      <h3>Évaluation vérifiée — {module.nom} (notée sur 20)</h3>
      {questions.map((q, i) => (
        <fieldset key={q.id} className="zephal-quiz-question">
          <legend>
            Question {i + 1}/{questions.length} — {q.enonce}
          </legend>
          {q.options.map((option, j) => (
            <label key={j} className="zephal-quiz-option">
              <input
                type="radio"
                name={`quiz-${module.id}-${q.id}`}
                value={j}
                data-testid={`reponse-${q.id}-${j}`}
                checked={reponses[i] === j}
                onChange={() => setReponses((r) => r.map((v, k) => (k === i ? j : v)))}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div className="zephal-actions">
        <button type="button" className="zephal-btn" onClick={annuler}>
          Annuler
        </button>
        <button type="submit" className="zephal-btn primaire" data-testid="soumettre-quiz-formation" disabled={occupe}>
          Corriger et noter (/20)
        </button>
      </div>
    </form>
  );
}
