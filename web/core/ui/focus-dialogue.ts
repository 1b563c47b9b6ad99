// Keyboard focus of a modal dialog: it moves in on open, Tab and Shift+Tab cycle inside, Escape closes
// the topmost dialog wherever the focus is, and on close the focus returns to the control that opened it.
import { useEffect, useEffectEvent, type RefObject } from 'react';

const FOCALISABLES =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** Open dialogs, innermost last: only it answers the keyboard. */
const pile: HTMLElement[] = [];

function focalisables(boite: HTMLElement): HTMLElement[] {
  return [...boite.querySelectorAll<HTMLElement>(FOCALISABLES)].filter((e) => e.getClientRects().length > 0);
}

/** The marked control first, else the first entry, else the first button, else the box itself. */
function focaliserInitial(boite: HTMLElement) {
  for (const choix of ['[data-focus-initial]', 'input:not([type="hidden"]), select, textarea', 'button']) {
    const element = boite.querySelector<HTMLElement>(choix);
    if (element) {
      element.focus();
      return;
    }
  }
  boite.focus();
}

export function useFocusDialogue(boite: RefObject<HTMLElement | null>, surEchap: () => void) {
  const echap = useEffectEvent(surEchap);
  useEffect(() => {
    const element = boite.current;
    if (!element) return;
    const ouvreur = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    pile.push(element);
    if (!element.contains(document.activeElement)) focaliserInitial(element);

    const clavier = (e: KeyboardEvent) => {
      if (pile[pile.length - 1] !== element || e.defaultPrevented) return;
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        echap();
        return;
      }
      if (e.key !== 'Tab') return;
      const liste = focalisables(element);
      if (liste.length === 0) {
        e.preventDefault();
        return;
      }
      const premier = liste[0];
      const dernier = liste[liste.length - 1];
      const actif = document.activeElement;
      if (!element.contains(actif)) {
        e.preventDefault();
        (e.shiftKey ? dernier : premier).focus();
      } else if (e.shiftKey && actif === premier) {
        e.preventDefault();
        dernier.focus();
      } else if (!e.shiftKey && actif === dernier) {
        e.preventDefault();
        premier.focus();
      }
    };
    // A focus that lands behind the dialog (a click on the page, a script) is brought back.
    const retenir = (e: FocusEvent) => {
      if (pile[pile.length - 1] !== element) return;
      if (e.target instanceof Node && !element.contains(e.target)) focaliserInitial(element);
    };
    document.addEventListener('keydown', clavier, true);
    document.addEventListener('focusin', retenir);
    return () => {
      document.removeEventListener('keydown', clavier, true);
      document.removeEventListener('focusin', retenir);
      pile.splice(pile.indexOf(element), 1);
      // Back to the opener when it is still on the page; else the dialog below, if any.
      if (ouvreur && ouvreur.isConnected) ouvreur.focus();
      else if (pile.length > 0) focaliserInitial(pile[pile.length - 1]);
    };
  }, [boite]);
}
