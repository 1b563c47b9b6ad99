import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../core/catalogue';
import { colonnesCompactes, estColonneMontant, libelleCourt, totauxCompacts } from './colonnes-compactes';
import { ligneTelephone } from './ligne-telephone';
import { profilChamp, type ChampDisposable } from './profils';
import { disposerChamps, pourcentagesLigne } from './rangees';

const module = (id: string) => moduleParId(id)!;

/** Rows of "cle pourcentage" of a form, in row order. */
function lignes(champs: readonly ChampDisposable[]): string[][] {
  const entrees = Object.values(disposerChamps(champs));
  const resultat: string[][] = [];
  for (const e of entrees) (resultat[e.ligneIndex] ??= []).push(`${e.cle} ${e.pourcentage}`);
  return resultat;
}

const champsDePoids = (...poids: number[]): ChampDisposable[] => {
  const exemple: Record<number, ChampDisposable> = {
    10: { cle: 'nb_x', type: 'entier' },
    20: { cle: 'date_x', type: 'date' },
    30: { cle: 'adresse_x', type: 'texte' },
    40: { cle: 'designation_x', type: 'texte' },
  };
  return poids.map((p, i) => ({ ...exemple[p], cle: `${exemple[p].cle}${i}` }));
};

describe('profilChamp', () => {
  it.each([
    ['textarea', { cle: 'x', type: 'textarea' }, 'pleine_largeur'],
    ['notes key', { cle: 'consignes_depart', type: 'texte' }, 'pleine_largeur'],
    ['count key', { cle: 'nb_voyageurs', type: 'entier' }, 'compact'],
    ['age in the label', { cle: 'x', libelle: "Âge de l'enfant", type: 'texte' }, 'compact'],
    ['age word in the label', { cle: 'x', libelle: "Tranche d'age", type: 'texte' }, 'compact'],
    ['age inside a word', { cle: 'x', libelle: 'Village', type: 'texte' }, 'genereux'],
    ['locality with an accent', { cle: 'x', libelle: 'Localité', type: 'texte' }, 'modere'],
    ['plain whole number', { cle: 'exemplaires', type: 'entier' }, 'compact'],
    ['large whole number', { cle: 'kilometrage', type: 'entier' }, 'modere'],
    ['amount', { cle: 'prix_unitaire', type: 'montant' }, 'modere'],
    ['reference key', { cle: 'reference_resa', type: 'texte' }, 'modere'],
    ['reference type (beside its quick-creation button)', { cle: 'code_voyage', type: 'reference' }, 'genereux'],
    [
      'select with a long option',
      { cle: 'type_piece', type: 'select', options: ['Attestation employeur / Congé'] },
      'etendu',
    ],
    ['select with a generous key', { cle: 'categorie_depense', type: 'select', options: ['A'] }, 'genereux'],
    [
      'select of middling options',
      { cle: 'mode_paiement', type: 'select', options: ['Carte Visa / Prépayée'] },
      'genereux',
    ],
    ['short select', { cle: 'mode_paiement', type: 'select', options: ['Espèces', 'Virement'] }, 'modere'],
    ['designation', { cle: 'designation', type: 'texte' }, 'etendu'],
    ['full name label', { cle: 'x', libelle: 'Nom  complet', type: 'texte' }, 'etendu'],
    ['place', { cle: 'lieu_centre', type: 'texte', court: true }, 'genereux'],
    ['phone', { cle: 'x', libelle: 'Téléphone', type: 'texte' }, 'modere'],
    ['short text', { cle: 'x', type: 'texte', court: true }, 'modere'],
    ['other text', { cle: 'voyageur_nom', type: 'texte' }, 'genereux'],
    ['type missing', { cle: 'x' }, 'genereux'],
  ] as const)('%s', (_cas, champ, profil) => {
    expect(profilChamp(champ).profil).toBe(profil);
  });
});

describe('pourcentagesLigne', () => {
  it.each([
    [[], []],
    [[40], [100]],
    [
      [0, 0, 0],
      [34, 33, 33],
    ],
    [
      [20, 30, 20, 30],
      [20, 30, 20, 30],
    ],
    [
      [20, 20, 20],
      [34, 33, 33],
    ],
    [
      [40, 40, 30],
      [37, 36, 27],
    ],
    [
      [20, 20, 10, 20],
      [29, 29, 14, 28],
    ],
    [
      [30, 40, 20],
      [33, 45, 22],
    ],
    [
      [50, 5, 5],
      [80, 10, 10],
    ],
    [
      [60, 5, 5],
      [80, 10, 10],
    ],
    [
      [100, 5, 5, 5],
      [70, 10, 10, 10],
    ],
  ])('%j → %j', (poids, attendu) => {
    const resultat = pourcentagesLigne(poids);
    expect(resultat).toEqual(attendu);
    if (poids.length > 0) expect(resultat.reduce((a, b) => a + b, 0)).toBe(100);
  });
});

describe('disposerChamps', () => {
  it('packs the module 1 form into four rows', () => {
    expect(lignes(module('module1').champs)).toEqual([
      ['code_voyage 25', 'destination 38', 'motif_voyage 37'],
      ['voyageur_nom 38', 'date_depart 25', 'date_retour 25', 'nb_voyageurs 12'],
      ['montant_attendu 25', 'montant_verse 25', 'reste_a_payer 25', 'statut 25'],
      ['observations 100'],
    ]);
    expect(disposerChamps(module('module1').champs).nb_voyageurs).toEqual({
      cle: 'nb_voyageurs',
      profil: 'compact',
      poidsBase: 10,
      pourcentage: 12,
      ligneIndex: 1,
    });
  });

  it('packs the module 5 form', () => {
    expect(lignes(module('module5').champs)).toEqual([
      ['reference_mvt 22', 'date_mvt 22', 'code_voyage 34', 'type_mouvement 22'],
      ['categorie_depense 30', 'designation 40', 'mode_paiement 30'],
      ['montant_mvt 50', 'statut 50'],
      ['observations 100'],
    ]);
    expect(disposerChamps(module('module5').champs).designation.profil).toBe('etendu');
  });

  it('lets a fifth light field take the fourth with it', () => {
    expect(lignes(champsDePoids(20, 20, 20, 20, 20))).toEqual([
      ['date_x0 34', 'date_x1 33', 'date_x2 33'],
      ['date_x3 50', 'date_x4 50'],
    ]);
  });

  it('lets a light field join the previous row up to 115', () => {
    expect(lignes(champsDePoids(40, 40, 30))).toEqual([['designation_x0 37', 'designation_x1 36', 'adresse_x2 27']]);
    // 40 + 40 + 20 = 100 fills the row; the 40 that follows is too heavy to move.
    expect(lignes(champsDePoids(40, 40, 20, 40))).toEqual([
      ['designation_x0 40', 'designation_x1 40', 'date_x2 20'],
      ['designation_x3 100'],
    ]);
  });

  it('never moves a field next to a full-width one', () => {
    expect(lignes([{ cle: 'observations', type: 'textarea' }, ...champsDePoids(20)])).toEqual([
      ['observations 100'],
      ['date_x0 100'],
    ]);
  });

  it('keeps every row at 100 % for every module', () => {
    for (const id of ['module1', 'module2', 'module3', 'module4', 'module5']) {
      const parLigne = new Map<number, number>();
      for (const e of Object.values(disposerChamps(module(id).champs))) {
        expect(e.pourcentage).toBeGreaterThanOrEqual(10);
        parLigne.set(e.ligneIndex, (parLigne.get(e.ligneIndex) ?? 0) + e.pourcentage);
      }
      expect([...parLigne.values()].every((total) => total === 100)).toBe(true);
    }
  });
});

describe('colonnesCompactes', () => {
  it.each([
    [
      'module1',
      [
        ['code_voyage', 'Code voyage', 'left'],
        ['destination', 'Pays', 'left'],
        ['statut', 'Statut', 'center'],
      ],
    ],
    [
      'module2',
      [
        ['reference_piece', 'Réf. pièce', 'left'],
        ['montant_total', 'Total', 'right'],
        ['statut', 'État', 'center'],
      ],
    ],
    [
      'module3',
      [
        ['reference_resa', 'Réf.', 'left'],
        ['date_service', 'Date', 'center'],
        ['montant_total', 'Total', 'right'],
      ],
    ],
    [
      'module4',
      [
        ['reference_prep', 'Réf.', 'left'],
        ['date_echeance', 'Date', 'center'],
        ['statut', 'Avancement', 'center'],
      ],
    ],
    [
      'module5',
      [
        ['reference_mvt', 'Réf. budget', 'left'],
        ['date_mvt', 'Date', 'center'],
        ['montant_mvt', 'Montant', 'right'],
      ],
    ],
  ])('%s', (id, attendu) => {
    const colonnes = colonnesCompactes(module(id));
    expect(colonnes.map((c) => [c.cle, c.libelleCourt, c.align])).toEqual(attendu);
    const montants: Record<string, string[]> = {
      module2: ['montant_total'],
      module3: ['montant_total'],
      module5: ['montant_mvt'],
    };
    expect(colonnes.filter((c) => c.estMontant).map((c) => c.cle)).toEqual(montants[id] ?? []);
  });

  it('keeps the amount and the status when both are listed, and falls back to the first fields', () => {
    const champs: ChampDisposable[] = [
      { cle: 'ref', libelle: 'Référence', type: 'texte' },
      { cle: 'nom', libelle: 'Nom', type: 'texte' },
      { cle: 'solde', libelle: 'Solde (FCFA)', type: 'calcule' },
      { cle: 'etat', libelle: 'État', type: 'statut' },
      { cle: 'nb', libelle: 'Places', type: 'entier' },
    ];
    expect(colonnesCompactes({ champs, colonnes: ['ref', 'nom', 'etat', 'solde'] }).map((c) => c.cle)).toEqual([
      'ref',
      'solde',
      'etat',
    ]);
    expect(
      colonnesCompactes({ champs, colonnes: ['ref', 'inconnue', 'nb'] }).map((c) => [c.cle, c.type, c.align]),
    ).toEqual([
      ['ref', 'texte', 'left'],
      ['inconnue', 'texte', 'left'],
      ['nb', 'entier', 'right'],
    ]);
    expect(colonnesCompactes({ champs }).map((c) => c.cle)).toEqual(['ref', 'nom', 'solde']);
  });
});

describe('libelleCourt', () => {
  it.each([
    ['Nom du voyageur', 'Nom du voyag'],
    ['N° dossier et consignes', 'Réf.'],
    ['Numéro de série', 'Réf.'],
    ['Immatriculation du car', 'Véhicule'],
    ['Catégorie', 'Cat.'],
    ['Date vol / arrivée', 'Date'],
    ['Montant réellement versé', 'Versé'],
    ['Montant attendu (FCFA)', 'Attendu'],
    ['Reste à verser', 'Arriéré'],
    ['Total des arriérés', 'Arriéré'],
    ['Coût total', 'Coût'],
    ['Montant', 'Montant'],
    ['Prix unitaire', 'Prix'],
    ['Solde restant', 'Solde'],
    ['Pays / Ville cible', 'Pays'],
    ['Ambassade / Guichet', 'Ambassade'],
    ['Exemplaires (nombre)', 'Exemplaires'],
    ['Consignes avant vol', 'Consignes'],
    ['Établissements partenaires', 'Établissemen'],
  ])('%s → %s', (libelle, attendu) => {
    expect(libelleCourt({ cle: 'x', libelle }, 'x')).toBe(attendu);
  });

  it('shortens the key when there is no field', () => {
    expect(libelleCourt(undefined, 'date_limite')).toBe('Date');
    expect(libelleCourt(undefined, 'reference_piece_jointe')).toBe('reference_pi');
  });
});

describe('amount columns and totals', () => {
  it.each([
    [{ cle: 'prix', type: 'montant' }, true],
    [{ cle: 'montant_total', type: 'calcule' }, true],
    [{ cle: 'part_famille', type: 'calcule' }, true],
    [{ cle: 'montant_moyenne', type: 'calcule' }, false],
    [{ cle: 'total_pct', type: 'calcule' }, false],
    [{ cle: 'reste_a_payer', type: 'calcule' }, false],
    [{ cle: 'montant_mvt', type: 'texte' }, false],
  ])('%j → %s', (champ, attendu) => {
    expect(estColonneMontant(champ)).toBe(attendu);
  });

  it('sums amount columns over the records shown', () => {
    const colonnes = colonnesCompactes(module('module2'));
    const fiches = [
      { montant_total: 85000 },
      { montant_total: '0.105' },
      {},
      { montant_total: 'n/a' },
      { montant_total: 0.2 },
    ];
    expect(totauxCompacts(fiches, colonnes)).toEqual({ montant_total: 85000.31 });
    expect(totauxCompacts([], colonnes)).toBeNull();
    expect(totauxCompacts(fiches, colonnesCompactes(module('module1')))).toBeNull();
  });
});

describe('ligneTelephone', () => {
  it.each([
    ['module1', ['code_voyage', 'statut'], 'date_depart'],
    ['module2', ['reference_piece', 'montant_total', 'statut'], 'date_rdv'],
    ['module3', ['reference_resa', 'montant_total', 'statut'], 'date_service'],
    ['module4', ['reference_prep', 'statut'], 'date_echeance'],
    ['module5', ['reference_mvt', 'montant_mvt', 'statut'], 'date_mvt'],
  ])('%s: the code, then amount and status; the date under the code', (id, colonnes, date) => {
    const ligne = ligneTelephone(module(id));
    expect([ligne.colonnes.map((c) => c.cle), ligne.cleDate]).toEqual([colonnes, date]);
  });

  it('a module without date or status keeps its code alone', () => {
    expect(
      ligneTelephone({
        champs: [
          { cle: 'ref', type: 'texte' },
          { cle: 'nom', type: 'texte' },
        ],
      }),
    ).toEqual({
      colonnes: [{ cle: 'ref', libelleCourt: 'ref', type: 'texte', align: 'left', estMontant: false }],
    });
  });
});
