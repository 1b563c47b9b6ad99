// The organisation's table of exchange rates, kept in its settings, and the rate offered when an
// amount is typed in another currency: the fixed parity when there is one, else the newest entry.
import { validerDateStricte } from '../dates/dates';
import { lireDecimal } from './decimal-exact';
import { normaliserCodeDevise, tauxFixe } from './devises';

export interface TauxEnregistre {
  /** The currency this rate converts. */
  devise: string;
  /** The organisation's currency (ISO code) it converts to: a rate is kept with the currency it was set for. */
  vers: string;
  /** Units of `vers` for one unit of `devise`, decimal text with a point. */
  taux: string;
  /** "JJ/MM/AAAA". */
  date: string;
  /** Identifier of who recorded it. */
  par: string;
}

export interface TauxPropose {
  taux: string;
  date: string;
  source: 'parite' | 'table';
}

const isoDe = (dateFr: string) => {
  const r = validerDateStricte(dateFr);
  return r.valide ? (r.iso ?? '') : '';
};

/** The entries that can be read, whatever the stored shape (a received structure is outside input). */
export function lireTableTaux(brute: unknown): TauxEnregistre[] {
  if (!Array.isArray(brute)) return [];
  const lignes: TauxEnregistre[] = [];
  for (const e of brute) {
    if (!e || typeof e !== 'object') continue;
    const o = e as Record<string, unknown>;
    const devise = normaliserCodeDevise(o.devise);
    const vers = normaliserCodeDevise(o.vers);
    const taux = lireDecimal(o.taux);
    if (!devise || !vers || !taux || taux.mantisse <= 0n) continue;
    lignes.push({
      devise,
      vers,
      taux: String(o.taux)
        .replace(',', '.')
        .replace(/[\s\u00A0\u202F]/g, ''),
      date: typeof o.date === 'string' ? o.date : '',
      par: typeof o.par === 'string' ? o.par : '',
    });
  }
  return lignes;
}

/**
 * The rate to offer for an amount in `devise`: the fixed parity (dated `aujourdhui`), else the table's
 * entry for that pair with the latest date; null when there is none: the line then waits for a rate.
 */
export function tauxPropose(
  devise: string,
  deviseOrganisation: string,
  table: readonly TauxEnregistre[],
  aujourdhui: string,
): TauxPropose | null {
  const fixe = tauxFixe(devise, deviseOrganisation);
  if (fixe) return { taux: fixe, date: aujourdhui, source: 'parite' };
  let meilleur: TauxEnregistre | null = null;
  for (const e of table) {
    if (e.devise !== devise || e.vers !== deviseOrganisation) continue;
    if (!meilleur || isoDe(e.date) >= isoDe(meilleur.date)) meilleur = e;
  }
  return meilleur ? { taux: meilleur.taux, date: meilleur.date, source: 'table' } : null;
}

export type ResultatTaux = { ok: true; table: TauxEnregistre[] } | { ok: false; erreur: string };

/**
 * The table with one more rate, checked: a known currency other than the organisation's, a fixed
 * parity never overridden, a positive rate and a valid date. The entry of the same currency and day
 * is replaced.
 */
export function ajouterTaux(
  table: readonly TauxEnregistre[],
  saisie: { devise: string; taux: string; date: string; par: string },
  deviseOrganisation: string,
): ResultatTaux {
  const devise = normaliserCodeDevise(saisie.devise);
  if (!devise) return { ok: false, erreur: `Code de devise inconnu : ${saisie.devise.trim() || '(vide)'}.` };
  if (tauxFixe(devise, deviseOrganisation))
    return { ok: false, erreur: `Le taux ${devise} est fixe : il n'a pas à être saisi.` };
  const taux = lireDecimal(saisie.taux);
  if (!taux || taux.mantisse <= 0n)
    return { ok: false, erreur: 'Le taux doit être un nombre positif (ex. 615 ou 0,0023).' };
  const date = validerDateStricte(saisie.date.trim());
  if (!date.valide) return { ok: false, erreur: date.erreur ?? 'Date invalide.' };
  const entree: TauxEnregistre = {
    devise,
    vers: deviseOrganisation,
    taux: saisie.taux.replace(/[\s\u00A0\u202F]/g, '').replace(',', '.'),
    date: saisie.date.trim(),
    par: saisie.par,
  };
  const autres = table.filter((e) => !(e.devise === devise && e.vers === deviseOrganisation && e.date === entree.date));
  return { ok: true, table: [...autres, entree] };
}
