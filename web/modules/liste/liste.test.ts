import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES, moduleParId } from '../../core/catalogue';
import { calculerChamps } from '../../core/catalogue/champs';
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { evaluerIndicateurs, texteIndicateur } from '../../core/catalogue/indicateurs';
import {
  baseIndicateurs,
  basculerTri,
  champStatut,
  couleurStatut,
  estChampMontant,
  filtrerFiches,
  libelleFiche,
  listeVisible,
  ordonnerParModification,
  texteCompte,
  trierFiches,
  vueInitiale,
  creerMemoireVues,
} from '.';

const module = (id: string) => moduleParId(id) as DefinitionModule;

/** The examples of a module as the database holds them: computed fields, ids and system fields. */
function exemples(id: string): ValeursFiche[] {
  const m = module(id);
  return m.exemples.map((e, i) => ({
    ...calculerChamps(m, { ...e }),
    id: `ex-${id}-${i + 1}`,
    op_uuid: `op-ex-${id}-${i + 1}`,
    version_enregistrement: 1,
    cree_le: '2026-12-01T10:00:00.000Z',
    modifie_le: '2026-12-01T10:00:00.000Z',
    est_exemple: true,
    est_formation: false,
  }));
}

const TOUT = { recherche: '', filtreStatut: 'TOUS', triColonne: null, triSens: 'asc' } as const;

describe('couleurStatut', () => {
  // Every status of the catalogue has a meaning: done or paid green, pending amber, urgent red, cancelled grey.
  it.each([
    ['Validé', 'vert'],
    ['RDV confirmé', 'vert'],
    ['Confirmé', 'vert'],
    ['Payé', 'vert'],
    ['Épargné', 'vert'],
    ['Effectué', 'vert'],
    ['Visa obtenu', 'vert'],
    ['Prêt au départ', 'vert'],
    ['Fait / Dans valise', 'vert'],
    ['En cours', 'orange'],
    ['En attente visa', 'orange'],
    ['En préparation', 'orange'],
    ['À réunir', 'orange'],
    ['À faire', 'orange'],
    ['Prévu', 'orange'],
    ['Programmé', 'orange'],
    ['Option bloquée', 'orange'],
    ['Urgent', 'rouge'],
    ['Obligatoire', 'rouge'],
    ['En retard', 'rouge'],
    ['Annulé', 'gris'],
    ['Annulée', 'gris'],
    ['Archivé', 'gris'],
    ['', null],
    [undefined, null],
  ])('%s → %s', (statut, couleur) => {
    expect(couleurStatut(statut)).toBe(couleur);
  });

  it('a cancelled payment is grey, not green', () => {
    expect(couleurStatut('Payé puis annulé')).toBe('gris');
  });

  it('every status option of the catalogue has a colour', () => {
    for (const module of CATALOGUE_MODULES) {
      for (const option of champStatut(module)?.options ?? [])
        expect([module.id, option, couleurStatut(option)]).not.toContain(null);
    }
  });
});

describe('libelleFiche', () => {
  it.each([
    ['module1', { code_voyage: ' VIZ-2026-001 ', id: 'a' }, 'VIZ-2026-001'],
    ['module2', { reference_piece: 'VIS-VIZ-101', code_voyage: 'VIZ-2026-001', id: 'a' }, 'VIS-VIZ-101'],
    ['module3', { reference_resa: 'PNR-AF-8492', code_voyage: 'VIZ', id: 'a' }, 'PNR-AF-8492'],
    ['module4', { designation: 'Carnet jaune', reference_prep: 'SNT', id: 'a' }, 'Carnet jaune'],
    ['module5', { designation: '  ', reference_mvt: 'BUD-1', id: 'a' }, 'BUD-1'],
    ['module2', { reference_piece: '', code_voyage: 'VIZ-2026-009', id: 'a' }, 'VIZ-2026-009'],
    ['module1', { code_voyage: '', id: 'b6c1' }, 'b6c1'],
  ])('%s %j → %s', (id, fiche, attendu) => {
    expect(libelleFiche(module(id), fiche)).toBe(attendu);
  });
});

describe('estChampMontant', () => {
  it.each([
    [{ cle: 'prix_unitaire', type: 'montant' }, true],
    [{ cle: 'montant_total', type: 'calcule' }, true],
    [{ cle: 'reste_a_payer', type: 'calcule' }, true],
    [{ cle: 'MONTANT_TOTAL', type: 'calcule' }, false],
    [{ cle: 'moyenne', type: 'calcule' }, false],
    [{ cle: 'montant_verse', type: 'texte' }, false],
    [{ cle: 'quantite', type: 'entier' }, false],
  ] as const)('%j → %s', (champ, attendu) => {
    expect(estChampMontant(champ)).toBe(attendu);
  });
});

describe('recherche et filtre', () => {
  const voyages = exemples('module1');

  it.each([
    ['senegal', [{ destination: 'Dakar, Sénégal', id: 'x' }], 1],
    ['  SÉNÉGAL ', [{ destination: 'Dakar, Senegal', id: 'x' }], 1],
    ['dubai', voyages, 1],
    ['emirats arabes', voyages, 1],
    ['ex-module1-2', voyages, 1],
    ['op-ex-module1', voyages, 3],
    ['2026-12-01t10', voyages, 3],
    ['1050000', voyages, 1],
    ['true', voyages, 3],
    ['introuvable', voyages, 0],
    ['', voyages, 3],
  ])('« %s » garde %i fiche(s)', (recherche, fiches, nombre) => {
    expect(filtrerFiches(fiches, { recherche, filtreStatut: 'TOUS', cleStatut: 'statut' })).toHaveLength(nombre);
  });

  it('filtre par statut exact et ignore le filtre sans champ statut', () => {
    expect(
      filtrerFiches(voyages, { recherche: '', filtreStatut: 'Visa obtenu', cleStatut: 'statut' }).map((f) => f.id),
    ).toEqual(['ex-module1-3']);
    expect(filtrerFiches(voyages, { recherche: '', filtreStatut: 'Visa obtenu' })).toHaveLength(3);
  });

  it('« Visa obtenu » laisse un voyage et « Total encaissé » 2 900 000 FCFA', () => {
    const visibles = listeVisible(module('module1'), voyages, { ...TOUT, filtreStatut: 'Visa obtenu' });
    const [encaisse] = evaluerIndicateurs(module('module1'), baseIndicateurs(visibles));
    expect(visibles).toHaveLength(1);
    expect(texteIndicateur(encaisse, 'FCFA')).toBe('2 900 000 FCFA');
  });
});

describe('tri', () => {
  const m1 = module('module1');
  const voyages = exemples('module1');
  const colonne = (fiches: ValeursFiche[], cle: string) => fiches.map((f) => f[cle]);

  it('trie les dates par jour, pas par texte, et s’inverse', () => {
    expect(colonne(trierFiches(m1, voyages, { colonne: 'date_depart', sens: 'asc' }), 'date_depart')).toEqual([
      '14/03/2027',
      '10/04/2027',
      '20/08/2027',
    ]);
    expect(colonne(trierFiches(m1, voyages, { colonne: 'date_depart', sens: 'desc' }), 'date_depart')).toEqual([
      '20/08/2027',
      '10/04/2027',
      '14/03/2027',
    ]);
  });

  it('trie les montants et les nombres par valeur, vide comptant pour 0', () => {
    const fiches = [{ reste_a_payer: 900 }, { reste_a_payer: '' }, { reste_a_payer: 10000 }, {}, { reste_a_payer: -5 }];
    expect(colonne(trierFiches(m1, fiches, { colonne: 'reste_a_payer', sens: 'asc' }), 'reste_a_payer')).toEqual([
      -5,
      '',
      undefined,
      900,
      10000,
    ]);
  });

  it('trie le texte à la française (accents, casse) avec un ordre stable', () => {
    const fiches = [
      { destination: 'Zanzibar', id: 1 },
      { destination: 'été', id: 2 },
      { destination: 'Ete', id: 3 },
      { destination: 'Accra', id: 4 },
      { destination: 'Été', id: 5 },
      { destination: 'Ete', id: 6 },
    ];
    const asc = trierFiches(m1, fiches, { colonne: 'destination', sens: 'asc' }).map((f) => f.id);
    expect(asc[0]).toBe(4);
    expect(asc[5]).toBe(1);
    expect(asc.indexOf(3)).toBeLessThan(asc.indexOf(6));
    const desc = trierFiches(m1, fiches, { colonne: 'destination', sens: 'desc' }).map((f) => f.id);
    expect(desc.indexOf(3)).toBeLessThan(desc.indexOf(6));
  });

  it('garde l’ordre chargé entre textes que la collation tient pour égaux (é composé ou décomposé)', () => {
    const fiches = [
      { destination: 'Lom\u00e9', id: 1 },
      { destination: 'Abidjan', id: 2 },
      { destination: 'Lome\u0301', id: 3 },
      { destination: 'Lom\u00e9', id: 4 },
    ];
    expect(trierFiches(m1, fiches, { colonne: 'destination', sens: 'asc' }).map((f) => f.id)).toEqual([2, 1, 3, 4]);
    expect(trierFiches(m1, fiches, { colonne: 'destination', sens: 'desc' }).map((f) => f.id)).toEqual([1, 3, 4, 2]);
  });

  it('garde l’ordre chargé à égalité et sans colonne', () => {
    const fiches = [
      { statut: 'A', id: 1 },
      { statut: 'B', id: 2 },
      { statut: 'A', id: 3 },
    ];
    expect(trierFiches(m1, fiches, { colonne: 'statut', sens: 'desc' }).map((f) => f.id)).toEqual([2, 1, 3]);
    expect(trierFiches(m1, fiches, { colonne: null, sens: 'asc' }).map((f) => f.id)).toEqual([1, 2, 3]);
  });

  it.each([
    [{ colonne: 'date_depart', sens: 'asc' }, 'date_depart', { colonne: 'date_depart', sens: 'desc' }],
    [{ colonne: 'date_depart', sens: 'desc' }, 'date_depart', { colonne: 'date_depart', sens: 'asc' }],
    [{ colonne: 'date_depart', sens: 'desc' }, 'statut', { colonne: 'statut', sens: 'asc' }],
    [{ colonne: null, sens: 'desc' }, 'statut', { colonne: 'statut', sens: 'asc' }],
  ] as const)('clic: %j sur %s → %j', (avant, cle, apres) => {
    expect(basculerTri(avant, cle)).toEqual(apres);
  });

  it('ordonne le chargement par modification, la plus récente d’abord', () => {
    const fiches = [
      { id: 'a', modifie_le: '2026-01-01T00:00:00.000Z' },
      { id: 'b', modifie_le: '2026-03-01T00:00:00.000Z' },
      { id: 'c', modifie_le: '2026-01-01T00:00:00.000Z' },
    ];
    expect(ordonnerParModification(fiches).map((f) => f.id)).toEqual(['b', 'a', 'c']);
  });
});

describe('base des indicateurs et ligne de compte', () => {
  const voyages = exemples('module1');
  const reelle = { ...voyages[0], id: 'r1', est_exemple: false, montant_verse: 100 };

  it('compte les exemples tant qu’aucune fiche réelle n’est visible', () => {
    expect(baseIndicateurs(voyages)).toHaveLength(3);
    expect(baseIndicateurs([...voyages, reelle])).toEqual([reelle]);
    expect(baseIndicateurs([])).toEqual([]);
  });

  it.each([
    [[], true, '0 élément'],
    [[{ est_exemple: false }], true, '1 élément'],
    [[{ est_exemple: true }, { est_exemple: true }], true, '2 éléments (exemples)'],
    [[{ est_exemple: true }, { est_exemple: false }], false, '2 éléments, indicateurs hors 1 exemple · Lecture seule'],
    [
      [{ est_exemple: true }, { est_exemple: true }, { est_exemple: false }],
      true,
      '3 éléments, indicateurs hors 2 exemples',
    ],
    [[{ est_exemple: true }], false, '1 élément (exemples) · Lecture seule'],
  ])('%j → %s', (fiches, peutEcrire, texte) => {
    expect(texteCompte(fiches, peutEcrire)).toBe(texte);
  });
});

describe('mémoire des vues', () => {
  it('part du tri par défaut du module, puis rend ce qui a été écrit', () => {
    const memoire = creerMemoireVues();
    const m5 = module('module5');
    expect(vueInitiale(m5, memoire.lire('module5'))).toEqual({
      recherche: '',
      filtreStatut: 'TOUS',
      triColonne: 'date_mvt',
      triSens: 'desc',
      scrollY: 0,
    });
    const vue = {
      recherche: 'paris',
      filtreStatut: 'Payé',
      triColonne: 'montant_mvt',
      triSens: 'asc' as const,
      scrollY: 120,
    };
    memoire.ecrire('module5', vue);
    vue.recherche = 'modifiée après coup';
    expect(vueInitiale(m5, memoire.lire('module5')).recherche).toBe('paris');
  });

  it('chaque module du catalogue a un tri par défaut sur une de ses colonnes', () => {
    for (const m of CATALOGUE_MODULES) expect(m.colonnes).toContain(vueInitiale(m, undefined).triColonne);
  });
});
