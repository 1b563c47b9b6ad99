// What one row of the phone list shows: the record's code whole, what it is about and its date under
// it, then its amount and its status in narrow columns, so that a 375 px screen never cuts a code.
import { colonnesCompactes, libelleCourt, type ColonneCompacte, type ModuleDisposable } from './colonnes-compactes';

export interface LigneTelephone {
  /** The code first, then the amount and the status when the module has them. */
  readonly colonnes: readonly ColonneCompacte[];
  /** The date shown under the code: the first date the list shows, else the module's first date. */
  readonly cleDate?: string;
}

export function ligneTelephone(module: ModuleDisposable): LigneTelephone {
  const compactes = colonnesCompactes(module);
  if (compactes.length === 0) return { colonnes: [] };
  const [code, ...autres] = compactes;
  const colonnes = [code, ...autres.filter((c) => c.estMontant || c.type === 'statut')];
  if (!colonnes.some((c) => c.type === 'statut')) {
    // A status the list leaves out is still what a row on a phone is read for.
    const statut = module.champs.find((c) => c.type === 'statut');
    if (statut)
      colonnes.push({
        cle: statut.cle,
        libelleCourt: libelleCourt(statut, statut.cle),
        type: 'statut',
        align: 'center',
        estMontant: false,
      });
  }
  const dates = module.champs.filter((c) => c.type === 'date').map((c) => c.cle);
  const cleDate = (module.colonnes ?? []).find((cle) => dates.includes(cle)) ?? dates[0];
  return cleDate === undefined ? { colonnes } : { colonnes, cleDate };
}
