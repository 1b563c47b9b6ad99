import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES, TABLES_MODULES, champParCle, estTableModule, moduleParId, moduleParTable } from './';
import { calculerChamps, genererCode, valeursInitiales } from './champs';
import { evaluerIndicateurs, texteIndicateur } from './indicateurs';
import type { DefinitionModule, ValeursFiche } from './types';
import { nombreOuZero } from './valeurs';

const module = (id: string) => moduleParId(id)!;
const exemplesCalcules = (m: DefinitionModule) => m.exemples.map((e) => calculerChamps(m, { ...e }));
const textes = (m: DefinitionModule, fiches: ValeursFiche[]) =>
  evaluerIndicateurs(m, fiches).map((i) => [i.libelle, texteIndicateur(i)]);

describe('CATALOGUE_MODULES', () => {
  it('lists the five modules in order, found by id and by table', () => {
    expect(CATALOGUE_MODULES.map((m) => `${m.id}:${m.table}`)).toEqual([
      'module1:voyages_projets',
      'module2:dossiers_visa',
      'module3:vols_hebergements',
      'module4:sante_bagages',
      'module5:budget_voyage',
    ]);
    expect(TABLES_MODULES).toEqual(CATALOGUE_MODULES.map((m) => m.table));
    for (const m of CATALOGUE_MODULES) {
      expect(moduleParId(m.id)).toBe(m);
      expect(moduleParTable(m.table)).toBe(m);
    }
    expect(moduleParTable('comptes')).toBeUndefined();
    expect(moduleParId('module6')).toBeUndefined();
    expect(estTableModule('journal')).toBe(false);
  });

  it.each(CATALOGUE_MODULES.map((m) => [m.id, m] as const))('%s is consistent with itself', (_id, m) => {
    const cles = m.champs.map((c) => c.cle);
    expect(new Set(cles).size).toBe(cles.length);
    for (const cle of [...m.colonnes, m.triDefaut.colonne]) expect(cles).toContain(cle);
    for (const champ of m.champs) {
      if (champ.type === 'select' || champ.type === 'statut') expect(champ.options?.length).toBeGreaterThan(0);
      expect(champ.type === 'calcule').toBe(typeof champ.calcule === 'function');
      if (champ.type === 'reference') expect(estTableModule(champ.reference)).toBe(true);
    }
    expect(m.champs.filter((c) => c.type === 'statut')).toHaveLength(1);
    expect(m.exemples).toHaveLength(3);
    for (const exemple of m.exemples) {
      for (const cle of Object.keys(exemple)) {
        expect(cles).toContain(cle);
        expect(champParCle(m, cle)?.type).not.toBe('calcule');
      }
      // Every required field that is not computed has a value in each example.
      for (const champ of m.champs) if (champ.obligatoire) expect(exemple[champ.cle]).not.toBeUndefined();
    }
    expect(m.documents.every((d) => d.format === 'A4' && d.signable)).toBe(true);
    expect(Object.isFrozen(m.champs[0])).toBe(true);
  });

  it('generates each module first code with its prefix', () => {
    const maintenant = new Date(2026, 10, 27, 9, 41, 5, 120);
    expect(CATALOGUE_MODULES.map((m) => valeursInitiales(m, maintenant)[m.champs[0].cle])).toEqual(
      ['VIZ', 'CAI', 'VOL', 'SAN', 'CAI'].map((p) => `${p}-2026-${String(maintenant.getTime()).slice(-4)}`),
    );
    expect(genererCode('VIZ', new Date(Date.UTC(2026, 5, 1, 12)))).toMatch(/^VIZ-2026-\d{4}$/);
  });

  it('starts a new record with the first options (the status aside), today for dates and empty entries', () => {
    const valeurs = valeursInitiales(module('module5'), new Date(2026, 10, 27, 9, 0));
    expect(valeurs).toMatchObject({
      date_mvt: '27/11/2026',
      code_voyage: '',
      type_mouvement: 'Sortie',
      categorie_depense: 'Frais visa & ambassade',
      mode_paiement: 'Espèces',
      montant_mvt: '',
      statut: 'Prévu',
      observations: '',
    });
    expect(valeursInitiales(module('module2'))).toMatchObject({ montant_total: 0, reste_a_payer: 0 });
  });
});

describe('nombreOuZero', () => {
  it.each([
    [12, 12],
    ['2450000', 2450000],
    [' 15 ', 15],
    ['-3', -3],
    ['', 0],
    ['  ', 0],
    [undefined, 0],
    [null, 0],
    ['12 000', 0],
    ['abc', 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
    [true, 0],
  ])('n(%j) = %j', (x, attendu) => {
    expect(nombreOuZero(x)).toBe(attendu);
  });
});

describe('calculerChamps', () => {
  it.each([
    [
      'module 2, paid more than due',
      'module2',
      { quantite: 3, prix_unitaire: 10000, montant_verse: 50000 },
      { montant_total: 30000, reste_a_payer: 0 },
    ],
    [
      'module 1, nothing paid yet',
      'module1',
      { montant_attendu: 2450000, montant_verse: '' },
      { reste_a_payer: 2450000 },
    ],
    ['module 1, overpaid', 'module1', { montant_attendu: 100, montant_verse: 300 }, { reste_a_payer: 0 }],
    [
      'module 3, negative quantity',
      'module3',
      { quantite: -2, prix_unitaire: 5000, montant_verse: 0 },
      { montant_total: 0, reste_a_payer: 0 },
    ],
    [
      'module 3, text values',
      'module3',
      { quantite: '2', prix_unitaire: 'cher', montant_verse: '-5' },
      { montant_total: 0, reste_a_payer: 5 },
    ],
    ['module 4, product', 'module4', { quantite: '4', prix_unitaire: 2500 }, { montant_total: 10000 }],
  ])('%s', (_cas, id, valeurs, attendu) => {
    const resultat: ValeursFiche = calculerChamps(module(id), { ...valeurs, autre: 'gardé' });
    expect(resultat).toMatchObject({ ...attendu, autre: 'gardé' });
    for (const cle of Object.keys(attendu)) expect(Object.is(resultat[cle], -0)).toBe(false);
  });

  it('replaces a stored computed value', () => {
    expect(
      calculerChamps(module('module2'), { quantite: 1, prix_unitaire: 10, montant_total: 999 }).montant_total,
    ).toBe(10);
  });
});

describe('indicators on the example records', () => {
  it('module 1', () => {
    expect(textes(module('module1'), exemplesCalcules(module('module1')))).toEqual([
      ['Total encaissé', '6 900 000 FCFA'],
      ['Reste à recouvrer', '3 550 000 FCFA'],
      ['Voyages (En préparation)', '2'],
      ['Total voyages', '3'],
    ]);
  });

  it('module 3', () => {
    expect(textes(module('module3'), exemplesCalcules(module('module3')))).toEqual([
      ['Total réservation', '2 370 000 FCFA'],
      ['Reste à recouvrer', '1 180 000 FCFA'],
      ['Vols & Hôtels (Confirmé)', '1'],
      ['Total vols & hôtels', '3'],
    ]);
  });

  it('module 5, with a negative net balance', () => {
    expect(textes(module('module5'), exemplesCalcules(module('module5')))).toEqual([
      ['Total entrées', '500 000 FCFA'],
      ['Total sorties', '728 000 FCFA'],
      ['Solde net', '-228 000 FCFA'],
      ['Budget & Change (Payé)', '2'],
    ]);
  });

  it('modules 2 and 4', () => {
    expect(textes(module('module2'), exemplesCalcules(module('module2'))).map((t) => t[1])).toEqual([
      '143 000 FCFA',
      '30 000 FCFA',
      '1',
      '3',
    ]);
    expect(textes(module('module4'), exemplesCalcules(module('module4'))).map((t) => t[1])).toEqual([
      '65 000 FCFA',
      '2',
      '3',
    ]);
  });

  it('counts "Annulé" in amount totals and leaves out exactly "Annulée"', () => {
    const m = module('module3');
    const fiche = (statut: string) => calculerChamps(m, { quantite: 1, prix_unitaire: 1000, montant_verse: 0, statut });
    const totaux = (statut: string) => evaluerIndicateurs(m, [fiche(statut)]).map((i) => i.valeur);
    expect(totaux('Annulé')).toEqual([1000, 1000, 0, 1]);
    expect(totaux('Annulée')).toEqual([0, 0, 0, 1]);
    expect(totaux('annulée')).toEqual([1000, 1000, 0, 1]);

    const m5 = module('module5');
    const mouvements = [
      { type_mouvement: 'Entrée', montant_mvt: 700, statut: 'Annulée' },
      { type_mouvement: 'ENTRÉE bancaire', montant_mvt: 100, statut: 'Payé' },
      { type_mouvement: 'Remboursement', montant_mvt: '40', statut: 'Prévu' },
    ];
    expect(evaluerIndicateurs(m5, mouvements).map((i) => i.valeur)).toEqual([100, 40, 60, 1]);
  });
});

describe("a new record's status", () => {
  // The first option of each module is its finished state: a record left alone there would never raise a deadline.
  it.each([
    ['module1', 'En préparation'],
    ['module2', 'À réunir'],
    ['module3', 'Option bloquée'],
    ['module4', 'À faire'],
    ['module5', 'Prévu'],
  ])('%s starts in "%s", one of its options', (id, attendu) => {
    const module = moduleParId(id)!;
    expect(valeursInitiales(module).statut).toBe(attendu);
    expect(champParCle(module, 'statut')?.options).toContain(attendu);
  });
});
