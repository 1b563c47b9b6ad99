import { describe, expect, it } from 'vitest';
import { champParCle } from '../core/catalogue';
import { MODULE_VOYAGES } from '../core/catalogue/module1';
import { MODULE_VISA } from '../core/catalogue/module2';
import { MODULE_VOLS } from '../core/catalogue/module3';
import { MODULE_SANTE } from '../core/catalogue/module4';
import { MODULE_BUDGET } from '../core/catalogue/module5';
import type { ValeursFiche } from '../core/catalogue/types';
import { ajouterMois, dateDepuisJour, jourDepuisDate } from './jours';
import {
  calculerEcheances,
  JOURS_CONFIRMATION_AVANT_DEPART,
  MOIS_VALIDITE_PASSEPORT_APRES_RETOUR,
  PIECE_PASSEPORT,
  severiteDepuisJours,
  STATUTS,
  type Echeance,
} from './regles';

const AUJOURDHUI = jourDepuisDate('01/03/2027')!;
const dans = (jours: number) => dateDepuisJour(AUJOURDHUI + jours);

const voyage = (v: ValeursFiche = {}): ValeursFiche => ({
  id: 'v1',
  code_voyage: 'VIZ-1',
  destination: 'Paris',
  date_depart: dans(90),
  date_retour: dans(100),
  montant_attendu: 1000,
  montant_verse: 1000,
  statut: 'En préparation',
  ...v,
});

function calculer(tables: Record<string, ValeursFiche[]>): Echeance[] {
  return calculerEcheances({
    tables: { voyages_projets: [voyage()], ...tables },
    aujourdhui: AUJOURDHUI,
    devise: 'FCFA',
  });
}

/** The items of one rule as [severity, date]. */
const issues = (echeances: Echeance[], regle: string) =>
  echeances.filter((e) => e.regle === regle).map((e) => [e.severite, e.date]);

describe('severity by days left', () => {
  it.each([
    [-1, 'En retard'],
    [0, 'Urgent'],
    [7, 'Urgent'],
    [8, 'À venir'],
    [30, 'À venir'],
    [31, null],
  ])('%i days → %s', (jours, attendu) => {
    expect(severiteDepuisJours(jours)).toBe(attendu);
  });
});

describe('rules at their boundary days', () => {
  it.each([
    // Module 1: money still to raise, departure within 30 days.
    [
      'financement',
      { voyages_projets: [voyage({ date_depart: dans(30), montant_verse: 400 })] },
      [['À venir', dans(30)]],
    ],
    ['financement', { voyages_projets: [voyage({ date_depart: dans(31), montant_verse: 400 })] }, []],
    ['financement', { voyages_projets: [voyage({ date_depart: dans(7), montant_verse: 400 })] }, [['Urgent', dans(7)]]],
    [
      'financement',
      { voyages_projets: [voyage({ date_depart: dans(-1), date_retour: dans(5), montant_verse: 0 })] },
      [['En retard', dans(-1)]],
    ],
    ['financement', { voyages_projets: [voyage({ date_depart: dans(3), montant_verse: 1000 })] }, []],
    // Module 1: return before departure, whatever how far.
    [
      'dates_voyage',
      { voyages_projets: [voyage({ date_depart: dans(200), date_retour: dans(199) })] },
      [['En retard', dans(200)]],
    ],
    ['dates_voyage', { voyages_projets: [voyage({ date_depart: dans(200), date_retour: dans(200) })] }, []],
    // Module 2: appointment not yet validated.
    [
      'rdv_visa',
      { dossiers_visa: [{ id: 'p', code_voyage: 'VIZ-1', date_rdv: dans(7), statut: 'En cours' }] },
      [['Urgent', dans(7)]],
    ],
    [
      'rdv_visa',
      { dossiers_visa: [{ id: 'p', code_voyage: 'VIZ-1', date_rdv: dans(8), statut: 'RDV confirmé' }] },
      [['À venir', dans(8)]],
    ],
    [
      'rdv_visa',
      { dossiers_visa: [{ id: 'p', code_voyage: 'VIZ-1', date_rdv: dans(-1), statut: 'À réunir' }] },
      [['En retard', dans(-1)]],
    ],
    ['rdv_visa', { dossiers_visa: [{ id: 'p', code_voyage: 'VIZ-1', date_rdv: dans(31), statut: 'En cours' }] }, []],
    [
      'rdv_visa',
      { dossiers_visa: [{ id: 'p', code_voyage: 'VIZ-1', date_rdv: dans(2), statut: STATUTS.pieceValidee }] },
      [],
    ],
    // Module 2: a piece valid until the day before the return; on the return day it is fine.
    [
      'validite_piece',
      {
        dossiers_visa: [
          { id: 'p', code_voyage: 'VIZ-1', type_piece: 'Assurance rapatriement', date_validite: dans(99) },
        ],
      },
      [['À venir', dans(90)]],
    ],
    [
      'validite_piece',
      {
        dossiers_visa: [
          { id: 'p', code_voyage: 'VIZ-1', type_piece: 'Assurance rapatriement', date_validite: dans(100) },
        ],
      },
      [],
    ],
    // Module 3: a booking must be confirmed 21 days before departure (departure in 90 days here).
    [
      'confirmation_reservation',
      {
        voyages_projets: [voyage({ date_depart: dans(51) })],
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: 'Option bloquée' }],
      },
      [['À venir', dans(30)]],
    ],
    [
      'confirmation_reservation',
      {
        voyages_projets: [voyage({ date_depart: dans(52) })],
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: 'Option bloquée' }],
      },
      [],
    ],
    [
      'confirmation_reservation',
      {
        voyages_projets: [voyage({ date_depart: dans(21) })],
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: 'En attente visa' }],
      },
      [['Urgent', dans(0)]],
    ],
    [
      'confirmation_reservation',
      {
        voyages_projets: [voyage({ date_depart: dans(20) })],
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: 'En attente visa' }],
      },
      [['En retard', dans(-1)]],
    ],
    [
      'confirmation_reservation',
      {
        voyages_projets: [voyage({ date_depart: dans(10) })],
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: STATUTS.reservationConfirmee }],
      },
      [],
    ],
    // Module 4: preparation deadline, not done.
    [
      'preparatif',
      { sante_bagages: [{ id: 's', code_voyage: 'VIZ-1', date_echeance: dans(30), statut: 'À faire' }] },
      [['À venir', dans(30)]],
    ],
    [
      'preparatif',
      { sante_bagages: [{ id: 's', code_voyage: 'VIZ-1', date_echeance: dans(31), statut: 'À faire' }] },
      [],
    ],
    [
      'preparatif',
      { sante_bagages: [{ id: 's', code_voyage: 'VIZ-1', date_echeance: dans(-3), statut: 'Obligatoire' }] },
      [['En retard', dans(-3)]],
    ],
    [
      'preparatif',
      { sante_bagages: [{ id: 's', code_voyage: 'VIZ-1', date_echeance: dans(1), statut: STATUTS.preparatifFait }] },
      [],
    ],
    // Module 5: planned spending not paid, due on or before the departure (in 90 days).
    [
      'depense',
      {
        budget_voyage: [
          {
            id: 'b',
            code_voyage: 'VIZ-1',
            type_mouvement: 'Sortie',
            date_mvt: dans(5),
            statut: 'Prévu',
            montant_mvt: 1,
          },
        ],
      },
      [['Urgent', dans(5)]],
    ],
    [
      'depense',
      {
        voyages_projets: [voyage({ date_depart: dans(5) })],
        budget_voyage: [
          { id: 'b', code_voyage: 'VIZ-1', type_mouvement: 'Sortie', date_mvt: dans(5), statut: 'Prévu' },
        ],
      },
      [['Urgent', dans(5)]],
    ],
    [
      'depense',
      {
        voyages_projets: [voyage({ date_depart: dans(5) })],
        budget_voyage: [
          { id: 'b', code_voyage: 'VIZ-1', type_mouvement: 'Sortie', date_mvt: dans(6), statut: 'Prévu' },
        ],
      },
      [],
    ],
    [
      'depense',
      {
        budget_voyage: [
          { id: 'b', code_voyage: 'VIZ-1', type_mouvement: 'Entrée', date_mvt: dans(5), statut: 'Prévu' },
        ],
      },
      [],
    ],
    [
      'depense',
      {
        budget_voyage: [{ id: 'b', code_voyage: 'VIZ-1', type_mouvement: 'Sortie', date_mvt: dans(5), statut: 'Payé' }],
      },
      [],
    ],
  ] as const)('%s %#', (regle, tables, attendu) => {
    expect(issues(calculer(tables as unknown as Record<string, ValeursFiche[]>), regle)).toEqual(attendu);
  });
});

describe('passport valid six months after the return', () => {
  const retour = jourDepuisDate(voyage().date_retour)!;
  const requis = ajouterMois(retour, MOIS_VALIDITE_PASSEPORT_APRES_RETOUR);
  const passeport = (validite: number) => ({
    dossiers_visa: [
      {
        id: 'pp',
        code_voyage: 'VIZ-1',
        type_piece: PIECE_PASSEPORT,
        date_validite: dateDepuisJour(validite),
        statut: 'Validé',
      },
    ],
  });

  it('flags a passport expiring six months minus one day after the return, dated at the departure', () => {
    const [e] = calculer(passeport(requis - 1)).filter((x) => x.regle === 'validite_passeport');
    // Departure is 90 days away, beyond the 30-day horizon: a passport to renew is shown all the same.
    expect([e.severite, e.date]).toEqual(['À venir', dans(90)]);
    expect(e.phrase).toContain(`jusqu'au ${dateDepuisJour(requis)}`);
  });
  it('accepts a passport valid exactly six months after the return', () => {
    expect(calculer(passeport(requis))).toEqual([]);
  });
  it('names the holder of a family member’s passport', () => {
    const [e] = calculer({ dossiers_visa: [{ ...passeport(requis - 1).dossiers_visa[0], titulaire: 'Awa' }] });
    expect(e.phrase).toMatch(/^Passeport de Awa valable jusqu'au/);
  });
  it('counts calendar months, the last day of a shorter month standing in', () => {
    expect(dateDepuisJour(ajouterMois(jourDepuisDate('31/08/2027')!, 6))).toBe('29/02/2028');
    expect(dateDepuisJour(ajouterMois(jourDepuisDate('15/10/2027')!, 6))).toBe('15/04/2028');
  });
});

describe('records the rules leave out', () => {
  const rdv = (f: ValeursFiche) => ({
    dossiers_visa: [{ id: 'p', code_voyage: 'VIZ-1', date_rdv: dans(2), statut: 'En cours', ...f }],
  });
  it.each([
    ['cancelled ("Annulée")', rdv({ statut: 'Annulée' })],
    [
      'cancelled booking ("Annulé")',
      {
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: 'Annulé' }],
        voyages_projets: [voyage({ date_depart: dans(3) })],
      },
    ],
    ['training record', rdv({ est_formation: true })],
    ['empty date', rdv({ date_rdv: '' })],
    ['impossible date', rdv({ date_rdv: '31/02/2027' })],
    ['date of another shape', rdv({ date_rdv: 20270303 })],
    ['trip already done', { voyages_projets: [voyage({ statut: STATUTS.voyageEffectue })], ...rdv({}) }],
    ['trip cancelled', { voyages_projets: [voyage({ statut: 'Annulée' })], ...rdv({}) }],
    [
      'trip without dates',
      {
        voyages_projets: [voyage({ date_depart: '', date_retour: '' })],
        vols_hebergements: [{ id: 'r', code_voyage: 'VIZ-1', statut: 'Option bloquée' }],
      },
    ],
  ])('%s', (_nom, tables) => {
    expect(calculer(tables as unknown as Record<string, ValeursFiche[]>)).toEqual([]);
  });

  it('keeps example records, as the lists do', () => {
    expect(calculer(rdv({ est_exemple: true }))).toHaveLength(1);
  });
});

describe('items', () => {
  it('carry their trip, record, stable key and a French sentence, sorted by date', () => {
    const echeances = calculer({
      voyages_projets: [voyage({ id: 'v1', date_depart: dans(20), montant_verse: 250 })],
      sante_bagages: [
        {
          id: 's1',
          reference_prep: 'SAN-1',
          code_voyage: 'VIZ-1',
          designation: 'Vaccin fièvre jaune',
          categorie_prep: 'Vaccin / Carnet OMS',
          date_echeance: dans(-2),
          statut: 'À faire',
        },
      ],
    });
    expect(echeances.map((e) => [e.cle, e.moduleId, e.ficheId, e.reference, e.codeVoyage, e.joursRestants])).toEqual([
      ['module4:s1:preparatif', 'module4', 's1', 'SAN-1', 'VIZ-1', -2],
      ['module1:v1:financement', 'module1', 'v1', 'VIZ-1', 'VIZ-1', 20],
    ]);
    expect(echeances[0].phrase).toBe(`« Vaccin fièvre jaune » (Vaccin / Carnet OMS) à terminer avant le ${dans(-2)}.`);
    expect(echeances[1].phrase).toBe(`Reste à réunir 750 FCFA avant le départ du ${dans(20)} (Paris).`);
  });

  it('money to raise in another currency: converted, or said unknown while its rate is missing', () => {
    const enEuros = {
      montant_verse: 655957,
      montant_verse_devise: 'EUR',
      montant_verse_origine: '1000',
      montant_verse_taux: '655.957',
    };
    const sansTaux = { montant_verse: '', montant_verse_devise: 'USD', montant_verse_origine: '1000' };
    const phrases = (v: ValeursFiche) =>
      calculer({ voyages_projets: [voyage({ date_depart: dans(20), montant_attendu: 1000000, ...v })] }).map(
        (e) => e.phrase,
      );
    expect(phrases(enEuros)).toEqual([`Reste à réunir 344 043 FCFA avant le départ du ${dans(20)} (Paris).`]);
    expect(phrases(sansTaux)).toEqual([
      `Reste à réunir inconnu (taux de change manquant) avant le départ du ${dans(20)} (Paris).`,
    ]);
  });

  it('never throw on values of any shape', () => {
    const etrange: ValeursFiche = {
      id: 3,
      code_voyage: { x: 1 },
      date_rdv: null,
      statut: 42,
      date_validite: [],
      type_piece: NaN,
    };
    expect(() =>
      calculerEcheances({
        tables: {
          voyages_projets: [etrange],
          dossiers_visa: [etrange],
          vols_hebergements: [etrange],
          sante_bagages: [etrange],
          budget_voyage: [etrange],
        },
        aujourdhui: AUJOURDHUI,
        devise: 'FCFA',
      }),
    ).not.toThrow();
  });
});

it('reads status options and field keys that the catalogue has', () => {
  const options = (m: typeof MODULE_VISA) => champParCle(m, 'statut')?.options ?? [];
  expect(options(MODULE_VOYAGES)).toEqual(
    expect.arrayContaining([STATUTS.voyageEffectue, STATUTS.voyageEnPreparation]),
  );
  expect(options(MODULE_VISA)).toContain(STATUTS.pieceValidee);
  expect(options(MODULE_VOLS)).toContain(STATUTS.reservationConfirmee);
  expect(options(MODULE_SANTE)).toContain(STATUTS.preparatifFait);
  expect(options(MODULE_BUDGET)).toContain(STATUTS.depensePrevue);
  expect(champParCle(MODULE_VISA, 'type_piece')?.options).toContain(PIECE_PASSEPORT);
  const cles: Array<[typeof MODULE_VISA, string[]]> = [
    [
      MODULE_VOYAGES,
      [
        'code_voyage',
        'destination',
        'date_depart',
        'date_retour',
        'montant_attendu',
        'montant_verse',
        'nb_voyageurs',
        'voyageur_nom',
      ],
    ],
    [MODULE_VISA, ['code_voyage', 'type_piece', 'organisme', 'date_rdv', 'date_validite']],
    [MODULE_VOLS, ['code_voyage', 'type_service', 'compagnie_hotel']],
    [MODULE_SANTE, ['code_voyage', 'date_echeance', 'designation', 'categorie_prep']],
    [MODULE_BUDGET, ['code_voyage', 'type_mouvement', 'date_mvt', 'designation', 'montant_mvt']],
  ];
  for (const [module, liste] of cles)
    for (const cle of liste) expect(champParCle(module, cle), `${module.id}.${cle}`).toBeDefined();
  expect(JOURS_CONFIRMATION_AVANT_DEPART).toBe(21);
});
