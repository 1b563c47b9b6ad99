import { describe, expect, it } from 'vitest';
import {
  appliquerChoix,
  fusionnerTroisVoies,
  groupesDeTable,
  groupesMontants,
  memesValeurs,
  type Cote,
} from './fusion-champs';

type F = Record<string, unknown>;
const sys = { id: 'b1', op_uuid: 'o', version_enregistrement: 3, modifie_le: 't' };
const base: F = { ...sys, libelle: 'Visa', statut: 'Prévu', montant: 1000, notes: 'a' };

const devise = {
  montant: 65596,
  montant_devise: 'EUR',
  montant_origine: '100',
  montant_taux: '655.957',
  montant_taux_date: '01/01/2027',
};

describe('fusionnerTroisVoies', () => {
  const cas: Array<{
    nom: string;
    local: F;
    distant: F;
    valeurs: F;
    conflits?: string[];
    prisDistant?: string[];
    gardesLocal?: string[];
  }> = [
    {
      nom: 'changed on the distant side only: taken from there',
      local: base,
      distant: { ...base, statut: 'Payé' },
      valeurs: { libelle: 'Visa', statut: 'Payé', montant: 1000, notes: 'a' },
      prisDistant: ['statut'],
    },
    {
      nom: 'changed on the local side only: kept',
      local: { ...base, notes: 'b' },
      distant: base,
      valeurs: { libelle: 'Visa', statut: 'Prévu', montant: 1000, notes: 'b' },
      gardesLocal: ['notes'],
    },
    {
      nom: 'two different fields, one per side: both kept',
      local: { ...base, notes: 'b' },
      distant: { ...base, statut: 'Payé' },
      valeurs: { libelle: 'Visa', statut: 'Payé', montant: 1000, notes: 'b' },
      prisDistant: ['statut'],
      gardesLocal: ['notes'],
    },
    {
      nom: 'both sides, same value: no conflict',
      local: { ...base, statut: 'Payé', op_uuid: 'x' },
      distant: { ...base, statut: 'Payé', version_enregistrement: 9 },
      valeurs: { libelle: 'Visa', statut: 'Payé', montant: 1000, notes: 'a' },
    },
    {
      nom: 'both sides, different values: a conflict holding the local value',
      local: { ...base, statut: 'Option', notes: 'b' },
      distant: { ...base, statut: 'Payé', libelle: 'Visa Schengen' },
      valeurs: { libelle: 'Visa Schengen', statut: 'Option', montant: 1000, notes: 'b' },
      conflits: ['statut'],
      prisDistant: ['libelle'],
      gardesLocal: ['notes'],
    },
    {
      nom: 'field added on the distant side',
      local: base,
      distant: { ...base, lieu: 'Dakar' },
      valeurs: { libelle: 'Visa', statut: 'Prévu', montant: 1000, notes: 'a', lieu: 'Dakar' },
      prisDistant: ['lieu'],
    },
    {
      nom: 'field removed on the distant side, the other changed here',
      local: { ...base, statut: 'Option' },
      distant: { ...sys, libelle: 'Visa', statut: 'Prévu', montant: 1000 },
      valeurs: { libelle: 'Visa', statut: 'Option', montant: 1000 },
      prisDistant: ['notes'],
      gardesLocal: ['statut'],
    },
    {
      nom: 'an empty text equals an absent field',
      local: { ...base, lieu: '' },
      distant: { ...base, lieu: null },
      valeurs: { libelle: 'Visa', statut: 'Prévu', montant: 1000, notes: 'a', lieu: '' },
    },
    {
      nom: 'currency group: the currency changed here, the amount there, one conflict',
      local: { ...base, ...devise },
      distant: { ...base, montant: 2000 },
      valeurs: { libelle: 'Visa', statut: 'Prévu', notes: 'a', ...devise },
      conflits: ['montant'],
    },
    {
      nom: 'currency group changed on one side only: every currency field from that side',
      local: { ...base, notes: 'b' },
      distant: { ...base, ...devise },
      valeurs: { libelle: 'Visa', statut: 'Prévu', notes: 'b', ...devise },
      prisDistant: ['montant'],
      gardesLocal: ['notes'],
    },
  ];
  const groupe = groupesMontants(['montant']);
  it.each(cas)('$nom', (c) => {
    const r = fusionnerTroisVoies(base, c.local, c.distant, groupe);
    expect(r.valeurs).toEqual(c.valeurs);
    expect(r.conflits.map((g) => g.groupe)).toEqual(c.conflits ?? []);
    expect(r.prisDistant).toEqual(c.prisDistant ?? []);
    expect(r.gardesLocal).toEqual(c.gardesLocal ?? []);
  });

  it('a conflicting currency group lists all its keys, and the choice takes them together', () => {
    const local = { ...base, ...devise };
    const distant = { ...base, montant: 2000, montant_devise: 'XOF' };
    const r = fusionnerTroisVoies(base, local, distant, groupe);
    expect(r.conflits).toEqual([{ groupe: 'montant', cles: Object.keys(devise) }]);
    const choix: Record<string, Cote> = { montant: 'distant' };
    expect(appliquerChoix(r, distant, choix)).toEqual({
      libelle: 'Visa',
      statut: 'Prévu',
      notes: 'a',
      montant: 2000,
      montant_devise: 'XOF',
    });
    expect(appliquerChoix(r, distant, {})).toEqual(r.valeurs);
  });

  it('the catalogue names the amount fields of a table', () => {
    const groupeBudget = groupesDeTable('budget_voyage');
    expect(groupeBudget('montant_mvt_recu_devise')).toBe('montant_mvt');
    expect(groupeBudget('montant_mvt')).toBe('montant_mvt');
    expect(groupeBudget('libelle_devise')).toBe('libelle_devise');
    expect(groupesDeTable('inconnue')('x_devise')).toBe('x_devise');
  });

  it('same values ignore system fields and empty texts', () => {
    expect(memesValeurs({ ...base, lieu: '' }, { ...base, op_uuid: 'z', version_enregistrement: 8 })).toBe(true);
    expect(memesValeurs(base, { ...base, notes: 'b' })).toBe(false);
  });
});
