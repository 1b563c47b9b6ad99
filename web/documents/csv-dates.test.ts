import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import type { ValeursFiche } from '../core/catalogue/types';
import { lireDateCsv } from './csv-dates';
import { importerCsv } from './csv-import';

describe('dates read from a CSV file', () => {
  it.each([
    ['15/01/2027', '15/01/2027'],
    ['15/01/27', '15/01/2027'], // a French spreadsheet's short year
    ['5/1/27', '05/01/2027'],
    ['15-01-2027', '15/01/2027'],
    ['2027-01-15', '15/01/2027'],
    ['2027-01-15T00:00:00', '15/01/2027'],
    ['46402', '15/01/2027'], // spreadsheet serial number
    ['  ', ''],
    ['15-01', null],
    ['31/02/2027', null],
    ['15/13/27', null],
    ['demain', null],
    ['0', null],
  ])('%j → %j', (cellule, attendu) => {
    expect(lireDateCsv(cellule)).toBe(attendu);
  });

  it('a line with an unreadable date is refused and named; the others are imported with their dates', async () => {
    const module4 = moduleParId('module4')!;
    const entetes = module4.champs
      .filter((c) => c.obligatoire && c.type !== 'calcule' && !c.auto)
      .map((c) => c.libelle);
    const ligne = (date: string) => [date, ...entetes.map(() => 'x')].join(';');
    const enregistrees: ValeursFiche[] = [];
    const r = await importerCsv(
      module4,
      ['Date limite;' + entetes.join(';'), ligne('15/01/27'), ligne('15-01'), ligne('46402')].join('\n'),
      async (v) => enregistrees.push(v) > 0,
    );
    expect(enregistrees.map((f) => f.date_echeance)).toEqual(['15/01/2027', '15/01/2027']);
    expect(r.message).toBe(
      '2 ligne(s) importée(s) depuis le fichier CSV. 1 ligne(s) refusée(s) : Ligne 3 : date illisible « 15-01 ».',
    );
  });
});
