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

describe('visa file readiness', () => {
  it.each([
    ['complete, passport valid exactly 6 months after the return, appointment today', [passeport(), rdv()], 'prêt', []],
    [
      'passport valid one day short',
      [passeport({ date_validite: '14/09/2027' }), rdv()],
      'bloqué',
      ["Passeport valable jusqu'au 14/09/2027 : il doit l'être jusqu'au 15/09/2027."],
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
  ])('%s', (_cas, pieces, etat, raisons) => {
    const d = evaluerDossierVisa(voyage, pieces, aujourdhui);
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
