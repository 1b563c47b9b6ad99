// Light or dark theme, remembered globally and per account in localStorage.
// Storage failures never show: the theme is then "clair" and nothing is written.

import type { Stockage } from './stockage';

export type Theme = 'clair' | 'sombre';

export const CLE_THEME = 'zephal-theme';
export const cleThemeCompte = (compteId: string) => `${CLE_THEME}-${compteId}`;

export function lireThemeGlobal(stockage: Stockage | null): Theme {
  try {
    return stockage?.getItem(CLE_THEME) === 'sombre' ? 'sombre' : 'clair';
  } catch {
    return 'clair';
  }
}

/** The account's own theme when it stored one, else the global one. */
export function lireThemeCompte(stockage: Stockage | null, compteId: string): Theme {
  try {
    const propre = stockage?.getItem(cleThemeCompte(compteId));
    if (propre === 'clair' || propre === 'sombre') return propre;
    return lireThemeGlobal(stockage);
  } catch {
    return 'clair';
  }
}

export function ecrireTheme(stockage: Stockage | null, theme: Theme, compteId?: string): void {
  try {
    stockage?.setItem(CLE_THEME, theme);
    if (compteId) stockage?.setItem(cleThemeCompte(compteId), theme);
  } catch {
    // Private browsing or a full storage: the theme still applies to this page.
  }
}

export const basculerTheme = (theme: Theme): Theme => (theme === 'sombre' ? 'clair' : 'sombre');
