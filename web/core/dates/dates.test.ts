import { describe, expect, it } from 'vitest';
import {
  dateDuJour,
  isoVersDateFr,
  masquerDate,
  MESSAGES_DATE,
  positionApresMasque,
  segmentAuCurseur,
  validerDatePartielle,
  validerDateStricte,
} from './dates';

const { format, mois, annee, jour, obligatoire, inexistante } = MESSAGES_DATE;

describe('validerDateStricte', () => {
  it.each([
    ['20/11/2026', '2026-11-20'],
    [' 20/11/2026 ', '2026-11-20'],
    ['29/02/2028', '2028-02-29'],
    ['29/02/2000', '2000-02-29'],
    ['01/01/1900', '1900-01-01'],
    ['31/12/2100', '2100-12-31'],
  ])('%j est valide (%s)', (saisie, iso) => {
    expect(validerDateStricte(saisie)).toEqual({ valide: true, iso });
  });

  it.each([
    ['1/1/2026', format],
    ['20-11-2026', format],
    ['2026-11-20', format],
    ['20/11/26', format],
    ['20/11/2026 10:00', format],
    ['٢٠/١١/٢٠٢٦', format],
    ['', format],
    [null, format],
    ['15/13/2026', mois],
    ['15/00/2026', mois],
    ['15/06/1899', annee],
    ['15/06/2101', annee],
    ['31/02/2026', inexistante('31/02/2026')],
    ['29/02/2027', inexistante('29/02/2027')],
    ['29/02/1900', inexistante('29/02/1900')],
    ['00/05/2026', inexistante('00/05/2026')],
    ['31/04/2026', inexistante('31/04/2026')],
    ['  32/01/2026', inexistante('32/01/2026')],
  ])('%j : %s', (saisie, erreur) => {
    expect(validerDateStricte(saisie)).toEqual({ valide: false, erreur });
  });

  it('vérifie le mois avant l’année, et l’année avant le calendrier', () => {
    expect(validerDateStricte('31/13/1800').erreur).toBe(mois);
    expect(validerDateStricte('31/02/1800').erreur).toBe(annee);
  });
});

describe('validerDatePartielle', () => {
  it.each([
    ['', false, undefined],
    ['   ', false, undefined],
    ['', true, obligatoire],
    ['2', true, undefined],
    ['00', false, jour],
    ['32', false, jour],
    ['31', false, undefined],
    ['15/1', false, undefined],
    ['15/13', false, mois],
    ['15/00/2', false, mois],
    ['31/02/202', false, undefined],
    ['31/02/2026', false, inexistante('31/02/2026')],
    ['15/06/1899', false, annee],
    ['20/11/2026', true, undefined],
  ])('%j (requis %s) → %s', (saisie, requis, erreur) => {
    expect(validerDatePartielle(saisie, requis).erreur).toBe(erreur);
  });

  it('rend l’ISO quand la saisie est complète', () => {
    expect(validerDatePartielle('20/11/2026')).toEqual({ valide: true, iso: '2026-11-20' });
  });
});

describe('masquerDate', () => {
  it.each([
    ['', ''],
    ['2', '2'],
    ['20', '20'],
    ['201', '20/1'],
    ['2011', '20/11'],
    ['20112', '20/11/2'],
    ['20112026', '20/11/2026'],
    ['201120261234', '20/11/2026'],
    ['20/11/2026', '20/11/2026'],
    ['20/', '20'],
    ['1/1/2026', '11/20/26'],
    ['ab2c0x', '20'],
    ['2026-11-20', '20/11/2026'],
    ['  2026-11-20T08:30:00.000Z', '20/11/2026'],
    ['2026-1-20', '20/26/120'],
  ])('%j → %j', (saisie, masque) => {
    expect(masquerDate(saisie)).toBe(masque);
  });
});

describe('isoVersDateFr', () => {
  it.each([
    ['2026-11-20', '20/11/2026'],
    [' 2026-11-20 ', '20/11/2026'],
    ['2026-11-20T23:59:59.999Z', '20/11/2026'],
    ['20/11/2026', '20/11/2026'],
    ['2026-11', '2026-11'],
    ['', ''],
  ])('%j → %j', (saisie, attendu) => {
    expect(isoVersDateFr(saisie)).toBe(attendu);
  });
});

describe('dateDuJour', () => {
  it('écrit la date locale avec jour et mois sur deux chiffres', () => {
    expect(dateDuJour(new Date(2026, 0, 5, 23, 59))).toBe('05/01/2026');
    expect(dateDuJour(new Date(2026, 10, 20, 0, 0))).toBe('20/11/2026');
    expect(validerDateStricte(dateDuJour()).valide).toBe(true);
  });
});

describe('segment sous le curseur', () => {
  it.each([
    [0, [0, 2]],
    [2, [0, 2]],
    [3, [3, 5]],
    [5, [3, 5]],
    [6, [6, 10]],
    [10, [6, 10]],
  ])('position %i → %j', (position, segment) => {
    expect(segmentAuCurseur(position)).toEqual(segment);
  });
});

describe('positionApresMasque', () => {
  it.each([
    ['20/11/2026', 0, 0],
    ['20/11/2026', 1, 1],
    ['20/11/2026', 2, 3],
    ['20/1', 3, 4],
    ['20/11/2026', 8, 10],
    ['20', 5, 2],
  ])('%j après %i chiffres → %i', (masque, chiffres, position) => {
    expect(positionApresMasque(masque, chiffres)).toBe(position);
  });
});
