// Makes a database's journal writes fail on demand, to check that a failing
// transaction changes nothing (tests only; never imported by the application).
import type { BaseLocale } from './base-locale';

// By default the writes fail while `actif` is set; `echoue` replaces that rule
// (it is asked once per journal write).
export function simulerPanneJournal(base: BaseLocale, echoue?: () => boolean): { actif: boolean } {
  const etat = { actif: false };
  const enPanne = echoue ?? (() => etat.actif);
  base.use({
    stack: 'dbcore',
    name: 'panne-journal',
    create: (bas) => ({
      ...bas,
      table: (nom) => {
        const table = bas.table(nom);
        if (nom !== 'journal') return table;
        return {
          ...table,
          mutate: (requete) => (enPanne() ? Promise.reject(new Error('panne simulée')) : table.mutate(requete)),
        };
      },
    }),
  });
  return etat;
}
