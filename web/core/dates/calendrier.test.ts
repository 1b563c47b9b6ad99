import { describe, expect, it } from 'vitest';
import { anneesCalendrier, decalerDecennie, decalerMois, grilleMois, moisAfficheInitial } from './calendrier';

describe('calendrier', () => {
  it.each([
    [{ annee: 2027, mois: 3 }, -1, { annee: 2027, mois: 2 }],
    [{ annee: 2027, mois: 1 }, -1, { annee: 2026, mois: 12 }],
    [{ annee: 2026, mois: 12 }, 1, { annee: 2027, mois: 1 }],
    [{ annee: 1920, mois: 1 }, -1, { annee: 1920, mois: 1 }],
    [{ annee: 2050, mois: 12 }, 1, { annee: 2050, mois: 12 }],
  ] as const)('mois précédent / suivant : %j %i → %j', (depart, sens, attendu) => {
    expect(decalerMois(depart, sens)).toEqual(attendu);
  });

  it('propose 131 années de 1920 à 2050', () => {
    const annees = anneesCalendrier();
    expect([annees.length, annees[0], annees.at(-1)]).toEqual([131, 1920, 2050]);
  });

  it.each([
    [2026, -1, 2016],
    [1925, -1, 1920],
    [1920, -1, 1920],
    [2045, 1, 2050],
    [2050, 1, 2050],
  ] as const)('décennie depuis %i (sens %i) → %i', (depart, sens, attendu) => {
    expect(decalerDecennie(depart, sens)).toBe(attendu);
  });

  it.each([
    [
      { annee: 2026, mois: 11 },
      { cellulesVides: 6, nombreJours: 30 },
    ], // 1er novembre 2026 : dimanche
    [
      { annee: 2026, mois: 6 },
      { cellulesVides: 0, nombreJours: 30 },
    ], // 1er juin 2026 : lundi
    [
      { annee: 2028, mois: 2 },
      { cellulesVides: 1, nombreJours: 29 },
    ],
    [
      { annee: 2027, mois: 2 },
      { cellulesVides: 0, nombreJours: 28 },
    ],
    [
      { annee: 1920, mois: 1 },
      { cellulesVides: 3, nombreJours: 31 },
    ],
  ])('grille de %j', (mois, attendu) => {
    expect(grilleMois(mois)).toEqual(attendu);
  });

  it('montre le mois de la valeur valide, sinon celui du jour, dans les bornes de la liste', () => {
    const aujourdhui = new Date(2026, 4, 17);
    expect(moisAfficheInitial('20/11/2031', aujourdhui)).toEqual({ annee: 2031, mois: 11 });
    expect(moisAfficheInitial('31/02/2031', aujourdhui)).toEqual({ annee: 2026, mois: 5 });
    expect(moisAfficheInitial('', aujourdhui)).toEqual({ annee: 2026, mois: 5 });
    expect(moisAfficheInitial('03/04/1905', aujourdhui)).toEqual({ annee: 1920, mois: 4 });
  });
});
