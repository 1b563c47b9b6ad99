import { describe, expect, it } from 'vitest';
import { jourDepuisDate } from './jours';
import { calendrierIcs, echapperTexte, horodatageUtc, plierLigne } from './ics';
import type { Echeance } from './regles';

const octets = (t: string) => new TextEncoder().encode(t).length;

/** Unfolds and splits like a calendar program does. */
const lignesLogiques = (ics: string) =>
  ics
    .replace(/\r\n /g, '')
    .split('\r\n')
    .filter((l) => l !== '');

const echeance = (e: Partial<Echeance> = {}): Echeance => ({
  cle: 'module2:abc:rdv_visa',
  regle: 'rdv_visa',
  severite: 'Urgent',
  jour: jourDepuisDate('31/12/2027')!,
  date: '31/12/2027',
  joursRestants: 3,
  codeVoyage: 'VIZ-1',
  moduleId: 'module2',
  table: 'dossiers_visa',
  ficheId: 'abc',
  reference: 'CAI-1',
  phrase: 'RDV; dépôt, « visa » \\ ambassade\nligne 2',
  ...e,
});

describe('iCalendar writer', () => {
  it.each([
    ['a;b,c', 'a\\;b\\,c'],
    ['a\\b', 'a\\\\b'],
    ['l1\r\nl2\nl3\rl4', 'l1\\nl2\\nl3\\nl4'],
    ['bip\u0007tab\tok', 'biptab\tok'],
  ])('escapes %j', (entree, attendu) => {
    expect(echapperTexte(entree)).toBe(attendu);
  });

  it.each([
    ['ASCII', 'SUMMARY:' + 'x'.repeat(200)],
    ['accents across the fold', 'SUMMARY:' + 'é'.repeat(100)],
    ['four-octet characters', 'SUMMARY:' + '✈️🛂'.repeat(30)],
  ])('folds %s at 75 octets without cutting a character', (_nom, ligne) => {
    const pliee = plierLigne(ligne);
    const physiques = pliee.split('\r\n');
    expect(physiques.length).toBeGreaterThan(1);
    for (const p of physiques) expect(octets(p)).toBeLessThanOrEqual(75);
    for (const p of physiques.slice(1)) expect(p.startsWith(' ')).toBe(true);
    expect(pliee.replace(/\r\n /g, '')).toBe(ligne);
    expect(pliee).not.toContain('\uFFFD');
  });

  it('leaves a line of exactly 75 octets alone', () => {
    const ligne = 'X'.repeat(75);
    expect(plierLigne(ligne)).toBe(ligne);
  });

  it('stamps in UTC', () => {
    expect(horodatageUtc(new Date('2027-03-01T23:30:05.123+02:00'))).toBe('20270301T213005Z');
  });

  it('writes one all-day event per item with CRLF, stable UIDs and the sentence, readable back', () => {
    const ics = calendrierIcs([echeance(), echeance({ cle: 'module1:v:financement', phrase: 'Court' })], {
      nom: 'Échéances VIZ-1',
      maintenant: new Date('2027-03-01T08:00:00Z'),
    });
    expect(ics.endsWith('\r\n')).toBe(true);
    expect(ics.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
    const lignes = lignesLogiques(ics);
    expect(lignes[0]).toBe('BEGIN:VCALENDAR');
    expect(lignes.at(-1)).toBe('END:VCALENDAR');
    expect(lignes.filter((l) => l === 'BEGIN:VEVENT')).toHaveLength(2);
    expect(lignes).toEqual(
      expect.arrayContaining([
        'VERSION:2.0',
        'UID:module2:abc:rdv_visa@com.zephal.trelmo',
        'DTSTAMP:20270301T080000Z',
        'DTSTART;VALUE=DATE:20271231',
        'DTEND;VALUE=DATE:20280101',
        'SUMMARY:RDV\\; dépôt\\, « visa » \\\\ ambassade\\nligne 2',
        'X-WR-CALNAME:Échéances VIZ-1',
      ]),
    );
    // Each event reminds a week and a day ahead.
    const premier = lignes.slice(lignes.indexOf('BEGIN:VEVENT'), lignes.indexOf('END:VEVENT'));
    expect(premier.filter((l) => l.startsWith('TRIGGER:'))).toEqual(['TRIGGER:-P7D', 'TRIGGER:-P1D']);
    expect(premier.filter((l) => l === 'BEGIN:VALARM')).toHaveLength(2);
    // A second export names the same events.
    const encore = calendrierIcs([echeance()], { nom: 'x', maintenant: new Date('2027-03-02T08:00:00Z') });
    expect(lignesLogiques(encore)).toContain('UID:module2:abc:rdv_visa@com.zephal.trelmo');
  });
});
