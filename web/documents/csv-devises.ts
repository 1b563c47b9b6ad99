// Currency columns of CSV files: an amount given in another currency is written with its currency,
// its given amount, its rate and the rate's date, each in a column of its own after the module's
// fields. A file of records all in the organisation's currency has no such column, as before.
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import {
  cleDateTaux,
  cleDevise,
  cleDeviseRecue,
  cleOrigine,
  cleRecu,
  cleTaux,
  normaliserCodeDevise,
  tauxFixe,
} from '../core/devises';
import { dateDuJour } from '../core/dates/dates';

/** One currency column: the amount field it belongs to, the stored key and its heading. */
export interface ColonneDevise {
  champ: DefinitionChamp;
  cle: string;
  libelle: string;
}

const PARTIES = [
  { cle: cleDevise, libelle: 'devise' },
  { cle: cleOrigine, libelle: "montant d'origine" },
  { cle: cleTaux, libelle: 'taux' },
  { cle: cleDateTaux, libelle: 'date du taux' },
  { cle: cleRecu, libelle: 'reçu en échange' },
  { cle: cleDeviseRecue, libelle: 'devise reçue' },
] as const;

/** The four currency columns of every amount field of the module, "{libellé} — devise" and so on. */
export function colonnesDevise(module: Pick<DefinitionModule, 'champs'>): ColonneDevise[] {
  return module.champs
    .filter((c) => c.type === 'montant')
    .flatMap((champ) =>
      PARTIES.map((p) => ({ champ, cle: p.cle(champ.cle), libelle: `${champ.libelle} — ${p.libelle}` })),
    );
}

const tient = (v: unknown) => (typeof v === 'string' ? v.trim() !== '' : typeof v === 'number');

/** The currency columns an export needs: those that one of the records fills. */
export function colonnesDeviseExport(
  module: Pick<DefinitionModule, 'champs'>,
  fiches: readonly ValeursFiche[],
): ColonneDevise[] {
  return colonnesDevise(module).filter((c) => fiches.some((f) => tient(f[c.cle])));
}

/** The currency column a heading designates (its key or its label, compared in lower case), or undefined. */
export function colonneDeviseParEntete(
  module: Pick<DefinitionModule, 'champs'>,
  entete: string,
): ColonneDevise | undefined {
  const cherche = entete.trim().toLowerCase();
  return colonnesDevise(module).find((c) => c.cle.toLowerCase() === cherche || c.libelle.toLowerCase() === cherche);
}

/**
 * Completes the currency fields of an imported line. A currency column left empty (or absent) means
 * the organisation's currency. With a currency, the given amount is its own column, else the amount
 * column; a missing rate takes the fixed parity when there is one, else stays missing. An unknown
 * code refuses the line: the French reason is returned, and null when the line is acceptable.
 */
export function completerDevisesImport(
  module: Pick<DefinitionModule, 'champs'>,
  valeurs: ValeursFiche,
  cellulesMontant: Readonly<Record<string, string>>,
  deviseOrganisation: string,
  maintenant: Date,
): string | null {
  for (const champ of module.champs) {
    if (champ.type !== 'montant') continue;
    const recue = String(valeurs[cleDeviseRecue(champ.cle)] ?? '').trim();
    if (recue !== '' && !normaliserCodeDevise(recue))
      return `devise inconnue « ${recue} » (${champ.libelle} — devise reçue)`;
    if (recue !== '') valeurs[cleDeviseRecue(champ.cle)] = normaliserCodeDevise(recue);
    if (valeurs[cleRecu(champ.cle)] !== undefined)
      valeurs[cleRecu(champ.cle)] = String(valeurs[cleRecu(champ.cle)])
        .replace(/[\s\u00A0\u202F]/g, '')
        .replace(',', '.');
    const brute = typeof valeurs[cleDevise(champ.cle)] === 'string' ? String(valeurs[cleDevise(champ.cle)]).trim() : '';
    if (brute === '') {
      for (const cle of [cleDevise, cleOrigine, cleTaux, cleDateTaux]) delete valeurs[cle(champ.cle)];
      continue;
    }
    const code = normaliserCodeDevise(brute);
    if (!code) return `devise inconnue « ${brute} » (${champ.libelle})`;
    if (code === deviseOrganisation) {
      for (const cle of [cleDevise, cleOrigine, cleTaux, cleDateTaux]) delete valeurs[cle(champ.cle)];
      continue;
    }
    valeurs[cleDevise(champ.cle)] = code;
    const origine = String(valeurs[cleOrigine(champ.cle)] ?? '').trim();
    if (origine === '') valeurs[cleOrigine(champ.cle)] = cellulesMontant[champ.cle] ?? '';
    const taux = String(valeurs[cleTaux(champ.cle)] ?? '').trim();
    if (taux === '') {
      const fixe = tauxFixe(code, deviseOrganisation);
      valeurs[cleTaux(champ.cle)] = fixe ?? '';
      if (fixe) valeurs[cleDateTaux(champ.cle)] = dateDuJour(maintenant);
    }
    for (const cle of [cleOrigine(champ.cle), cleTaux(champ.cle)]) {
      valeurs[cle] = String(valeurs[cle] ?? '')
        .replace(/[\s\u00A0\u202F]/g, '')
        .replace(',', '.');
    }
    // A missing rate is stored as no rate at all, as the form stores it.
    for (const cle of [cleTaux(champ.cle), cleDateTaux(champ.cle)])
      if (String(valeurs[cle] ?? '').trim() === '') delete valeurs[cle];
  }
  return null;
}
