// Dates read from a CSV file as spreadsheets write them: "15/01/2027", "15/01/27" (a French
// spreadsheet's short year), "15-01-2027", "2027-01-15", or a spreadsheet serial number (days since
// 30/12/1899). Each is brought to "JJ/MM/AAAA"; a date that cannot be read refuses its line instead
// of being stored empty.
import { dateFr, validerDateStricte } from '../core/dates/dates';
import type { DefinitionChamp } from '../core/catalogue/types';

/** Serial numbers of 01/01/1900 to 31/12/2100, the years a date may take. */
const SERIE_MIN = 2;
const SERIE_MAX = 73_415;
const JOUR_MS = 86_400_000;
const ORIGINE_SERIE_MS = Date.UTC(1899, 11, 30);

const JOUR_MOIS_ANNEE = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$/;
const ANNEE_MOIS_JOUR = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ].*)?$/;
const SERIE = /^\d{1,5}(?:[.,]\d+)?$/;

/** "JJ/MM/AAAA" for a readable date, "" for an empty cell, null for a date that cannot be read. */
export function lireDateCsv(cellule: string): string | null {
  const texte = cellule.trim();
  if (texte === '') return '';
  let jour: number, mois: number, annee: number;
  const jma = JOUR_MOIS_ANNEE.exec(texte);
  const amj = ANNEE_MOIS_JOUR.exec(texte);
  if (jma) {
    [jour, mois, annee] = [Number(jma[1]), Number(jma[2]), Number(jma[3])];
    // A two-digit year is of this century, as the spreadsheet that shortened it meant.
    if (jma[3].length === 2) annee += 2000;
  } else if (amj) {
    [annee, mois, jour] = [Number(amj[1]), Number(amj[2]), Number(amj[3])];
  } else if (SERIE.test(texte)) {
    const serie = Math.floor(Number(texte.replace(',', '.')));
    if (serie < SERIE_MIN || serie > SERIE_MAX) return null;
    const date = new Date(ORIGINE_SERIE_MS + serie * JOUR_MS);
    [jour, mois, annee] = [date.getUTCDate(), date.getUTCMonth() + 1, date.getUTCFullYear()];
  } else {
    return null;
  }
  const resultat = dateFr(jour, mois, annee);
  return validerDateStricte(resultat).valide ? resultat : null;
}

export type DatesLigne = { ok: true; cellules: string[] } | { ok: false; illisible: string };

/** The line's cells with every date cell read, or the first date cell that cannot be read. */
export function lireDatesLigne(
  champsParColonne: readonly (DefinitionChamp | undefined)[],
  cellules: readonly string[],
): DatesLigne {
  const lues = [...cellules];
  for (let position = 0; position < lues.length; position++) {
    if (champsParColonne[position]?.type !== 'date') continue;
    const date = lireDateCsv(lues[position]);
    if (date === null) return { ok: false, illisible: lues[position].trim() };
    lues[position] = date;
  }
  return { ok: true, cellules: lues };
}
