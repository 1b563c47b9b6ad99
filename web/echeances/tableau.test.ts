import { describe, expect, it } from 'vitest';
import type { ValeursFiche } from '../core/catalogue/types';
import { dateDepuisJour, jourDepuisDate } from './jours';
import { calculerTableau, compteARebours, partFinancee } from './tableau';

const AUJOURDHUI = jourDepuisDate('01/03/2027')!;
const dans = (jours: number) => dateDepuisJour(AUJOURDHUI + jours);

describe('trip cards', () => {
  it.each([
    [42, 'J-42'],
    [0, 'Jour J'],
    [-3, 'J+3'],
    [null, ''],
  ])('countdown %s → %j', (jours, attendu) => {
    expect(compteARebours(jours)).toBe(attendu);
  });

  it('one card per trip in preparation, nearest departure first, with its progress and next three deadlines', () => {
    const voyages: ValeursFiche[] = [
      {
        id: 'a',
        code_voyage: 'A',
        destination: 'Dakar',
        date_depart: dans(60),
        date_retour: dans(70),
        nb_voyageurs: 2,
        montant_attendu: 1000,
        montant_verse: 250,
        statut: 'En préparation',
      },
      {
        id: 'b',
        code_voyage: 'B',
        destination: 'Paris',
        date_depart: dans(10),
        date_retour: dans(20),
        montant_attendu: 0,
        statut: 'Visa obtenu',
      },
      { id: 'c', code_voyage: 'C', destination: 'Lomé', date_depart: dans(5), statut: 'Effectué' },
      { id: 't', code_voyage: 'T', date_depart: dans(1), statut: 'En préparation', est_formation: true },
    ];
    const prep = (id: string, jours: number, statut = 'À faire') => ({
      id,
      code_voyage: 'B',
      date_echeance: dans(jours),
      statut,
      designation: id,
    });
    const tableau = calculerTableau({
      tables: {
        voyages_projets: voyages,
        dossiers_visa: [
          { id: 'p1', code_voyage: 'A', statut: 'Validé' },
          { id: 'p2', code_voyage: 'A', statut: 'En cours' },
          { id: 'p3', code_voyage: 'A', statut: 'Annulée' },
        ],
        vols_hebergements: [{ id: 'r1', code_voyage: 'B', statut: 'Confirmé' }],
        sante_bagages: [
          prep('s1', 4),
          prep('s2', -1),
          prep('s3', 2),
          prep('s4', 6),
          prep('s5', 1, 'Fait / Dans valise'),
        ],
      },
      aujourdhui: AUJOURDHUI,
      devise: 'FCFA',
    });
    expect(tableau.cartes.map((c) => [c.code, c.compteARebours])).toEqual([
      ['B', 'J-10'],
      ['A', 'J-60'],
    ]);
    const [b, a] = tableau.cartes;
    expect([a.pieces, a.reservations, a.preparatifs, a.voyageurs, partFinancee(a)]).toEqual([
      { faits: 1, total: 2 },
      { faits: 0, total: 0 },
      { faits: 0, total: 0 },
      2,
      0.25,
    ]);
    expect([b.reservations, b.preparatifs, partFinancee(b)]).toEqual([
      { faits: 1, total: 1 },
      { faits: 1, total: 5 },
      1,
    ]);
    expect(b.prochaines.map((e) => e.ficheId)).toEqual(['s2', 's3', 's1']);
    expect([b.autresEcheances, a.autresEcheances]).toEqual([1, 0]);
    expect(tableau.comptes).toEqual({ 'En retard': 1, Urgent: 3, 'À venir': 0 });
  });

  it('exports see every item to come, the dashboard only the next 30 days', () => {
    const tableau = calculerTableau({
      tables: {
        // A trip in five months: its visa appointment in two, money still to raise.
        voyages_projets: [
          {
            id: 'v',
            code_voyage: 'L',
            date_depart: dans(150),
            montant_attendu: 1000,
            montant_verse: 0,
            statut: 'En préparation',
          },
        ],
        dossiers_visa: [{ id: 'p', code_voyage: 'L', date_rdv: dans(60), statut: 'À réunir', type_piece: 'Lettre' }],
      },
      aujourdhui: AUJOURDHUI,
      devise: 'FCFA',
    });
    expect(tableau.echeances).toEqual([]);
    expect(tableau.futures.map((e) => [e.ficheId, e.severite])).toEqual(
      expect.arrayContaining([
        ['p', 'À venir'],
        ['v', 'À venir'],
      ]),
    );
  });

  it("a passport that expires too soon shows on its trip's card, beyond the next three items", () => {
    const { cartes } = calculerTableau({
      tables: {
        voyages_projets: [
          { id: 'v', code_voyage: 'P', date_depart: dans(20), date_retour: dans(30), statut: 'En préparation' },
        ],
        dossiers_visa: [
          {
            id: 'pp',
            code_voyage: 'P',
            type_piece: 'Passeport biométrique',
            date_validite: dans(60),
            statut: 'Validé',
          },
        ],
        sante_bagages: [1, 2, 3, 4].map((j) => ({
          id: `s${j}`,
          code_voyage: 'P',
          date_echeance: dans(j),
          statut: 'À faire',
        })),
      },
      aujourdhui: AUJOURDHUI,
      devise: 'FCFA',
    });
    expect(cartes[0].prochaines.map((e) => e.ficheId)).toEqual(['s1', 's2', 's3']);
    expect(cartes[0].alertesValidite.map((e) => e.regle)).toEqual(['validite_passeport']);
    // "+N autres" counts what is still hidden: s4 (the passport is shown).
    expect(cartes[0].autresEcheances - cartes[0].alertesValidite.length).toBe(1);
  });
});
