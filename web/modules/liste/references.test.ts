import { describe, expect, it } from 'vitest';
import { moduleParId, moduleParTable } from '../../core/catalogue';
import { indexesReferencesModule, sousTitreLigne, suggestionsReference, texteReference } from './references';

const voyages = moduleParId('module1')!;
const visa = moduleParId('module2')!;
const trajets = [
  { code_voyage: 'VIZ-2026-6883', destination: 'Paris et Lyon, France' },
  { code_voyage: 'VIZ-2026-6884', destination: '' },
  { code_voyage: 'VIZ-2026-6883', destination: 'doublon' },
];

describe('references name what they point at', () => {
  it('suggestions: the stored code once, with its description', () => {
    expect(suggestionsReference(voyages, trajets)).toEqual([
      { valeur: 'VIZ-2026-6883', description: 'Paris et Lyon, France' },
      { valeur: 'VIZ-2026-6884', description: '' },
    ]);
  });

  it.each([
    ['VIZ-2026-6883', 'VIZ-2026-6883 · Paris et Lyon, France'],
    [' VIZ-2026-6883 ', 'VIZ-2026-6883 · Paris et Lyon, France'],
    ['VIZ-2026-6884', 'VIZ-2026-6884'],
    ['VIZ-inconnu', 'VIZ-inconnu'],
    [undefined, ''],
  ])('list cell of %j → %j', (valeur, attendu) => {
    const index = indexesReferencesModule(visa, { voyages_projets: trajets }, moduleParTable).code_voyage;
    expect(texteReference(valeur, index)).toBe(attendu);
  });

  it('phone rows of like codes are told apart by what they are about', () => {
    const indexes = indexesReferencesModule(visa, { voyages_projets: trajets }, moduleParTable);
    const affichees = ['reference_piece', 'montant_total', 'statut'];
    const ligne = (type_piece: string) =>
      sousTitreLigne(
        visa,
        { reference_piece: 'CAI-2026-0001', code_voyage: 'VIZ-2026-6883', type_piece },
        affichees,
        indexes,
      );
    expect(ligne('Passeport biométrique')).toBe('Passeport biométrique · Paris et Lyon, France');
    expect(ligne('Assurance rapatriement')).not.toBe(ligne('Passeport biométrique'));
    expect(sousTitreLigne(voyages, trajets[0], ['code_voyage', 'reste_a_payer', 'statut'], {})).toBe(
      'Paris et Lyon, France',
    );
  });
});
