// Makes a database's journal writes fail on demand, to check that a failing
// transaction changes nothing (tests only; never imported by the application).
import type { BaseLocale } from './base-locale';

export function simulerPanneJournal(base: BaseLocale): { actif: boolean } {
  const etat = { actif: false };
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
          mutate: (requete) => (etat.actif ? Promise.reject(new Error('panne simulée')) : table.mutate(requete)),
        };
      },
    }),
  });
  return etat;
}
