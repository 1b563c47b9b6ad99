// On-screen keyboard detection below 640 px: sets zephal-kb-open on the root
// element, which hides the bottom bar and shrinks the bottom padding.
import { useEffect, useState } from 'react';
import { clavierOuvert } from '../core/mode-telephone';

export const CLASSE_CLAVIER = 'zephal-kb-open';

export function useClavierOuvert(): boolean {
  const [ouvert, setOuvert] = useState(false);
  useEffect(() => {
    let minuterie: ReturnType<typeof setTimeout> | undefined;
    const evaluer = () => {
      const valeur = clavierOuvert({
        largeur: window.innerWidth,
        hauteurInterieure: window.innerHeight,
        hauteurVisuelle: window.visualViewport?.height,
        elementActif: document.activeElement as HTMLInputElement | null,
      });
      document.documentElement.classList.toggle(CLASSE_CLAVIER, valeur);
      setOuvert(valeur);
    };
    const apresSortie = () => {
      clearTimeout(minuterie);
      minuterie = setTimeout(evaluer, 40);
    };
    evaluer();
    window.visualViewport?.addEventListener('resize', evaluer);
    window.addEventListener('resize', evaluer);
    document.addEventListener('focusin', evaluer);
    document.addEventListener('focusout', apresSortie);
    return () => {
      clearTimeout(minuterie);
      window.visualViewport?.removeEventListener('resize', evaluer);
      window.removeEventListener('resize', evaluer);
      document.removeEventListener('focusin', evaluer);
      document.removeEventListener('focusout', apresSortie);
      document.documentElement.classList.remove(CLASSE_CLAVIER);
    };
  }, []);
  return ouvert;
}
