// An accessible modal dialog of the module screen: the first control takes the
// focus, Escape and a press on the backdrop close it.
import { useEffect, useRef, type ReactNode } from 'react';

interface ProprietesModale {
  /** Accessible name of the dialog. */
  nom: string;
  testId?: string;
  fermer(): void;
  /** Extra class of the dialog box (width variants). */
  classe?: string;
  children: ReactNode;
}

export function Modale({ nom, testId, fermer, classe, children }: ProprietesModale) {
  const boite = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // The marked control first, else the first entry, else the first button.
    for (const choix of ['[data-focus-initial]', 'input, select, textarea', 'button']) {
      const element = boite.current?.querySelector<HTMLElement>(choix);
      if (element) {
        element.focus();
        return;
      }
    }
  }, []);
  return (
    <div
      className="zephal-modale-fond"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) fermer();
      }}
    >
      <div
        ref={boite}
        className={`zephal-modale zephal-card${classe ? ` ${classe}` : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={nom}
        data-testid={testId}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            fermer();
          }
        }}
      >
        {children}
      </div>
    </div>
  );
}
