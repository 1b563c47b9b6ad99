import { describe, expect, it } from 'vitest';
import { dossiersParVoyage, evaluerDossierVisa, textePiecesManquantes } from './dossier-visa';
import { jourDepuisDate } from './jours';

const voyage = { code_voyage: 'V', date_depart: '01/03/2027', date_retour: '15/03/2027' };
const aujourdhui = jourDepuisDate('01/02/2027') as number;
const passeport = (p: Record<string, unknown> = {}) => ({
  type_piece: 'Passeport biométrique',
  statut: 'Validé',
  date_validite: '15/09/2027',
  date_rdv: '10/01/2027',
  reste_a_payer: 0,
  ...p,
});
const rdv = (p: Record<string, unknown> = {}) => ({
  type_piece: 'Formulaire visa / TLS / VFS',
  statut: 'Validé',
  date_rdv: '01/02/2027',
  reste_a_payer: 0,
  ...p,
});

/** A case: its name, the pieces, the state and reasons expected, and the trip's dates when they differ. */
type Cas = [string, Record<string, unknown>[], string, string[], Record<string, string>?];

describe('visa file readiness', () => {
  it.each<Cas>([
    ['complete, passport valid exactly 6 months after the return, appointment today', [passeport(), rdv()], 'prêt', []],
    [
      'passport valid one day short',
      [passeport({ date_validite: '14/09/2027' }), rdv()],
      'bloqué',
      ["Passeport valable jusqu'au 14/09/2027 : il doit l'être jusqu'au 15/09/2027 (6 mois après le retour)."],
    ],
    [
      'no return date: counted from the departure, a passport ending the day before is short',
      [passeport({ date_validite: '31/08/2027' }), rdv()],
      'bloqué',
      [
        "Passeport valable jusqu'au 31/08/2027 : il doit l'être jusqu'au 01/09/2027 (6 mois après le départ, faute de date de retour).",
      ],
      { date_retour: '' },
    ],
    [
      'no return date: a passport ending the next day is short too',
      [passeport({ date_validite: '02/02/2027' }), rdv()],
      'bloqué',
      [
        "Passeport valable jusqu'au 02/02/2027 : il doit l'être jusqu'au 01/09/2027 (6 mois après le départ, faute de date de retour).",
      ],
      { date_retour: '' },
    ],
    [
      'no return date, passport valid exactly 6 months after the departure',
      [passeport({ date_validite: '01/09/2027' }), rdv()],
      'prêt',
      [],
      { date_retour: '' },
    ],
    [
      'no trip dates at all: the passport cannot be checked',
      [passeport(), rdv()],
      'incomplet',
      ['Dates du voyage non renseignées : validité du passeport non vérifiée.'],
      { date_depart: '', date_retour: '' },
    ],
    [
      'appointment yesterday, not validated: missed',
      [passeport(), rdv({ date_rdv: '31/01/2027', statut: 'RDV confirmé' })],
      'bloqué',
      ['Rendez-vous du 31/01/2027 passé : à reprendre.', '1 pièce manquante (pas encore validée).'],
    ],
    ['appointment yesterday, validated: deposited', [passeport(), rdv({ date_rdv: '31/01/2027' })], 'prêt', []],
    [
      'one holder’s appointment passed and validated, the other’s to come',
      [
        passeport(),
        rdv({ date_rdv: '20/01/2027', titulaire: 'A' }),
        rdv({ date_rdv: '10/02/2027', statut: 'RDV confirmé', titulaire: 'B' }),
      ],
      'incomplet',
      ['1 pièce manquante (pas encore validée).'],
    ],
    ['1 of fees left', [passeport(), rdv({ reste_a_payer: 1 })], 'incomplet', ['Frais restant à régler.']],
    ['no appointment piece', [passeport()], 'incomplet', ['Rendez-vous au consulat non fixé.']],
    ['no passport', [rdv()], 'incomplet', ['Passeport non enregistré.']],
    [
      'passport without its end of validity',
      [passeport({ date_validite: '' }), rdv()],
      'incomplet',
      ['Passeport : fin de validité non renseignée.'],
    ],
    ['nothing recorded', [], 'incomplet', ['Aucune pièce enregistrée.']],
    [
      'cancelled and training pieces do not count',
      [
        passeport(),
        rdv(),
        { type_piece: 'Photos normes ambassade', statut: 'Annulée' },
        { type_piece: 'Photos normes ambassade', statut: 'À réunir', est_formation: true },
      ],
      'prêt',
      [],
    ],
  ])('%s', (_cas, pieces, etat, raisons, dates) => {
    const d = evaluerDossierVisa({ ...voyage, ...dates }, pieces, aujourdhui);
    expect([d.etat, d.raisons]).toEqual([etat, raisons]);
  });

  it('per holder: pieces without holder are everyone’s, each holder needs a passport, the trip takes the worst', () => {
    const d = evaluerDossierVisa(
      voyage,
      [
        passeport({ titulaire: 'Awa' }),
        { type_piece: 'Photos normes ambassade', titulaire: 'Moussa', statut: 'À réunir', reste_a_payer: 0 },
        rdv(),
      ],
      aujourdhui,
    );
    expect(d.titulaires.map((t) => [t.titulaire, t.etat, t.pieces, t.manquantes])).toEqual([
      ['Awa', 'prêt', 2, 0],
      ['Moussa', 'incomplet', 2, 1],
    ]);
    expect(d.etat).toBe('incomplet');
    expect(d.manquantes).toBe(1);
    expect(d.raisons).toContain('Moussa : Passeport non enregistré.');
  });

  it.each([
    [
      'no appointment: every traveller lacks it, as the trip does',
      [passeport({ titulaire: 'Awa' }), passeport({ titulaire: 'Moussa' })],
      'incomplet',
      ['Rendez-vous au consulat non fixé.'],
    ],
    [
      'fees left on a piece of the whole trip: every traveller owes them',
      [passeport({ titulaire: 'Awa' }), passeport({ titulaire: 'Moussa' }), rdv({ reste_a_payer: 5000 })],
      'incomplet',
      ['Frais restant à régler.'],
    ],
    [
      'the whole trip’s appointment missed: every traveller is blocked',
      [
        passeport({ titulaire: 'Awa' }),
        passeport({ titulaire: 'Moussa' }),
        rdv({ date_rdv: '31/01/2027', statut: 'RDV confirmé' }),
      ],
      'bloqué',
      ['Rendez-vous du 31/01/2027 passé : à reprendre.', '1 pièce manquante (pas encore validée).'],
    ],
    [
      'the whole trip’s appointment past but validated: the visa is through',
      [passeport({ titulaire: 'Awa' }), passeport({ titulaire: 'Moussa' }), rdv({ date_rdv: '10/01/2027' })],
      'prêt',
      [],
    ],
  ])('per holder, what applies to the whole trip counts for each: %s', (_cas, pieces, etat, raisons) => {
    const d = evaluerDossierVisa(voyage, pieces, aujourdhui);
    expect(d.etat).toBe(etat);
    expect(d.titulaires.map((t) => [t.titulaire, t.etat, t.raisons])).toEqual([
      ['Awa', etat, raisons],
      ['Moussa', etat, raisons],
    ]);
  });

  it('gives the same holders and reasons in the same order whatever the order of the pieces', () => {
    const pieces = [
      passeport({ titulaire: 'Moussa', date_validite: '' }),
      rdv({ titulaire: 'Moussa', date_rdv: '20/01/2027', statut: 'RDV confirmé' }),
      passeport({ titulaire: 'awa', date_validite: '01/06/2027' }),
      rdv({ titulaire: 'awa', date_rdv: '20/01/2027', statut: 'RDV confirmé' }),
      { type_piece: 'Photos normes ambassade', statut: 'À réunir', reste_a_payer: 2000 },
    ];
    const attendu = [
      'Rendez-vous du 20/01/2027 (awa) passé : à reprendre.',
      'Rendez-vous du 20/01/2027 (Moussa) passé : à reprendre.',
      "Passeport de awa valable jusqu'au 01/06/2027 : il doit l'être jusqu'au 15/09/2027 (6 mois après le retour).",
      '3 pièces manquantes (pas encore validées).',
      'Passeport de Moussa : fin de validité non renseignée.',
      'Frais restant à régler.',
    ];
    for (const ordre of [pieces, [...pieces].reverse(), [pieces[2], pieces[4], pieces[0], pieces[3], pieces[1]]]) {
      const d = evaluerDossierVisa(voyage, ordre, aujourdhui);
      expect(d.titulaires.map((t) => t.titulaire)).toEqual(['awa', 'Moussa']);
      expect(d.raisons).toEqual(attendu);
    }
  });

  it('groups the pieces of every trip in one pass', () => {
    const dossiers = dossiersParVoyage(
      [voyage, { code_voyage: 'W' }],
      [
        { ...passeport(), code_voyage: 'V' },
        { ...rdv(), code_voyage: 'V' },
      ],
      aujourdhui,
    );
    expect([dossiers.get('V')?.etat, dossiers.get('W')?.etat]).toEqual(['prêt', 'incomplet']);
    expect([textePiecesManquantes(1), textePiecesManquantes(3)]).toEqual(['1 pièce manquante', '3 pièces manquantes']);
  });
});
