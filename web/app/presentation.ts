// Presentation state of the root: theme, phone mode and form display
// preferences, each read for the current account before anything is written
// under that account's keys.
import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import {
  appliquerPreferencesFormulaire,
  lirePreferencesFormulaire,
  type PreferencesFormulaire,
} from '../core/parametres/preferences-formulaire';
import { estModeTelephone, mesurerFenetre } from '../core/mode-telephone';
import {
  basculerTheme as themeInverse,
  ecrireTheme,
  lireThemeCompte,
  lireThemeGlobal,
  type Theme,
} from '../core/theme';
import { stockageLocal } from '../core/stockage';

export const CLASSE_TELEPHONE = 'zephal-apk-phone';

export interface Presentation {
  theme: Theme;
  basculerTheme(): void;
  modeTelephone: boolean;
  preferencesFormulaire: PreferencesFormulaire;
  changerPreferencesFormulaire(preferences: PreferencesFormulaire): void;
}

export function usePresentation(compteId: string | undefined): Presentation {
  const [modeTelephone, setModeTelephone] = useState(() => estModeTelephone(mesurerFenetre()));
  const [theme, setTheme] = useState<Theme>(() => lireThemeGlobal(stockageLocal()));
  // The preferences remember which account and screen class they were read for, so that values of
  // one account are never written under another's keys while a change is in flight.
  const [lues, setLues] = useState(() => ({
    preferences: lirePreferencesFormulaire(stockageLocal(), modeTelephone),
    compteId: undefined as string | undefined,
    telephone: modeTelephone,
  }));

  useEffect(() => {
    const evaluer = () => setModeTelephone(estModeTelephone(mesurerFenetre()));
    window.addEventListener('resize', evaluer);
    window.addEventListener('orientationchange', evaluer);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.removeEventListener('orientationchange', evaluer);
    };
  }, []);

  // An account becoming current (or a change of screen class) reads its own stored values first.
  // Adjusting state during render, rather than in an effect, spares the first frame a second render.
  const [suivi, setSuivi] = useState({ compteId, telephone: modeTelephone });
  if (suivi.compteId !== compteId || suivi.telephone !== modeTelephone) {
    setSuivi({ compteId, telephone: modeTelephone });
    if (compteId && suivi.compteId !== compteId) setTheme(lireThemeCompte(stockageLocal(), compteId));
    setLues({
      preferences: lirePreferencesFormulaire(stockageLocal(), modeTelephone, compteId),
      compteId,
      telephone: modeTelephone,
    });
  }

  // Applying a theme stores it globally and for the current account (read above before this write).
  useLayoutEffect(() => {
    document.documentElement.setAttribute('data-theme', theme);
    ecrireTheme(stockageLocal(), theme, compteId);
  }, [theme, compteId]);
  useLayoutEffect(() => {
    document.documentElement.classList.toggle(CLASSE_TELEPHONE, modeTelephone);
  }, [modeTelephone]);
  useLayoutEffect(() => {
    if (lues.compteId !== compteId || lues.telephone !== modeTelephone) return;
    appliquerPreferencesFormulaire(
      stockageLocal(),
      document.documentElement.style,
      modeTelephone,
      lues.preferences,
      compteId,
    );
  }, [lues, compteId, modeTelephone]);

  const changerPreferencesFormulaire = useCallback(
    (preferences: PreferencesFormulaire) => setLues({ preferences, compteId, telephone: modeTelephone }),
    [compteId, modeTelephone],
  );

  const basculerTheme = useCallback(() => setTheme(themeInverse), []);

  return {
    theme,
    basculerTheme,
    modeTelephone,
    preferencesFormulaire: lues.preferences,
    changerPreferencesFormulaire,
  };
}
