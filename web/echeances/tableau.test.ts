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
      { id: 'a', code_voyage: 'A', destination: 'Dakar', date_depart: dans(60), date_retour: dans(70), nb_voyageurs: 2, montant_attendu: 1000, montant_verse: 250, statut: 'En préparation' },
      { id: 'b', code_voyage: 'B', destination: 'Paris', date_depart: dans(10), date_retour: dans(20), montant_attendu: 0, statut: 'Visa obtenu' },
      { id: 'c', code_voyage: 'C', destination: 'Lomé', date_depart: dans(5), statut: 'Effectué' },
      { id: 't', code_voyage: 'T', date_depart: dans(1), statut: 'En préparation', est_formation: true },
    ];
    const prep = (id: string, jours: number, statut = 'À faire') => ({ id, code_voyage: 'B', date_echeance: dans(jours), statut, designation: id });
    const tableau = calculerTableau({
      tables: {
        voyages_projets: voyages,
        dossiers_visa: [
          { id: 'p1', code_voyage: 'A', statut: 'Validé' },
          { id: 'p2', code_voyage: 'A', statut: 'En cours' },
          { id: 'p3', code_voyage: 'A', statut: 'Annulée' },
        ],
        vols_hebergements: [{ id: 'r1', code_voyage: 'B', statut: 'Confirmé' }],
        sante_bagages: [prep('s1', 4), prep('s2', -1), prep('s3', 2), prep('s4', 6), prep('s5', 1, 'Fait / Dans valise')],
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
    expect([b.reservations, b.preparatifs, partFinancee(b)]).toEqual([{ faits: 1, total: 1 }, { faits: 1, total: 5 }, 1]);
    expect(b.prochaines.map((e) => e.ficheId)).toEqual(['s2', 's3', 's1']);
    expect(tableau.comptes).toEqual({ 'En retard': 1, Urgent: 3, 'À venir': 0 });
  });
});
