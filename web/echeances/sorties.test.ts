import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { avisDuJour, cleAvis, marquerAvisVu } from './avis';
import { jourDepuisDate } from './jours';
import type { Echeance } from './regles';
import { lienWhatsAppSansDestinataire, nomFichierEcheancier, requeteEcheancier, resumeWhatsApp } from './sorties';

const structure = { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Famille Okemba' };
const echeance = (severite: Echeance['severite'], phrase: string, codeVoyage = 'VIZ-1'): Echeance => ({
  cle: phrase,
  regle: 'preparatif',
  severite,
  jour: jourDepuisDate('05/03/2027')!,
  date: '05/03/2027',
  joursRestants: 4,
  codeVoyage,
  moduleId: 'module4',
  table: 'sante_bagages',
  ficheId: phrase,
  reference: 'SAN-1',
  phrase,
});
const voyage = { code: 'VIZ-1', destination: 'Paris', dateDepart: '20/03/2027' };

describe('WhatsApp summary', () => {
  it("lists the trip's late then urgent items, never the later ones nor another trip's", () => {
    const texte = resumeWhatsApp(
      [
        echeance('Urgent', 'Vaccin & carnet #2'),
        echeance('En retard', 'Photos'),
        echeance('À venir', 'Valise'),
        echeance('En retard', 'Autre', 'VIZ-2'),
      ],
      structure,
      voyage,
    );
    expect(texte).toBe(
      [
        '*Famille Okemba — Échéances du voyage VIZ-1*',
        'Paris · départ le 20/03/2027',
        '',
        '*En retard (1)*',
        '- 05/03/2027 : Photos',
        '',
        '*Urgent (1)*',
        '- 05/03/2027 : Vaccin & carnet #2',
      ].join('\n'),
    );
    expect(resumeWhatsApp([], structure, voyage)).toContain('Aucune échéance en retard ou urgente.');
  });

  it.each([
    [undefined, 'https://wa.me/?text='],
    ['', 'https://wa.me/?text='],
    ['+242 06 123 45 67', 'https://wa.me/242061234567?text='],
  ])('opens without a preset recipient unless the organisation set one (%j)', (numero, debut) => {
    const lien = lienWhatsAppSansDestinataire('é & #\nfin', numero);
    expect(lien).toBe(`${debut}%C3%A9%20%26%20%23%0Afin`);
  });
});

describe('schedule PDF request', () => {
  it('one trip: its code as reference, five columns; every trip: a column naming the trip', () => {
    const un = requeteEcheancier([echeance('Urgent', 'Photos')], structure, voyage, new Date(2027, 2, 1));
    expect([un.titre, un.reference, un.dateDocument, un.entetes.length, un.lignes]).toEqual([
      'Échéancier du voyage VIZ-1 — Paris',
      'VIZ-1',
      '01/03/2027',
      5,
      [['05/03/2027', 'Urgent', 'Vaccins & Valise', 'SAN-1', 'Photos']],
    ]);
    const tous = requeteEcheancier([echeance('Urgent', 'Photos')], structure, null);
    expect([tous.titre, tous.entetes[0], tous.lignes[0][0], tous.largeursColonnes?.length]).toEqual([
      'Échéancier des voyages',
      'Voyage',
      'VIZ-1',
      6,
    ]);
  });

  it('names files after the trip and the day', () => {
    const jour = new Date(2027, 2, 1);
    expect(nomFichierEcheancier('VIZ-2026/001 é', 'pdf', jour)).toBe('echeancier-VIZ-2026_001_-01-03-2027.pdf');
    expect(nomFichierEcheancier(null, 'ics', jour)).toBe('echeancier-tous-01-03-2027.ics');
  });
});

describe('start-up notice', () => {
  const memoire = () => {
    const m = new Map<string, string>();
    return {
      getItem: (k: string) => m.get(k) ?? null,
      setItem: (k: string, v: string) => void m.set(k, v),
      removeItem: (k: string) => void m.delete(k),
    };
  };
  it('shows once per day per account, and only when something is late', () => {
    const s = memoire();
    expect(avisDuJour(s, 'a', '01/03/2027', 0)).toBeNull();
    expect(avisDuJour(s, 'a', '01/03/2027', 1)).toBe('1 échéance en retard');
    marquerAvisVu(s, 'a', '01/03/2027');
    expect(avisDuJour(s, 'a', '01/03/2027', 2)).toBeNull();
    expect(avisDuJour(s, 'b', '01/03/2027', 2)).toBe('2 échéances en retard');
    expect(avisDuJour(s, 'a', '02/03/2027', 2)).toBe('2 échéances en retard');
    expect(cleAvis('a')).toBe('zephal-avis-echeances-a-v1');
  });
  it('shows when the storage fails, and never throws', () => {
    const panne = {
      getItem: () => {
        throw new Error('x');
      },
      setItem: () => {
        throw new Error('x');
      },
      removeItem: () => undefined,
    };
    expect(avisDuJour(panne, 'a', '01/03/2027', 3)).toBe('3 échéances en retard');
    expect(() => marquerAvisVu(panne, 'a', '01/03/2027')).not.toThrow();
  });
});
