import { describe, expect, it } from 'vitest';
import { calculerChamps as calculer } from '../catalogue/champs';
import type { DefinitionModule, ValeursFiche } from '../catalogue/types';
import { evaluerIndicateurs } from '../catalogue/indicateurs';
import { moduleParId } from '../catalogue';
import {
  ajouterTaux,
  convertirMontant,
  convertirProduit,
  ficheSansTaux,
  lignesSousMontant,
  lireDecimal,
  diviserArrondi,
  formaterMontantDevise,
  tauxFixe,
  tauxPropose,
  normaliserCodeDevise,
  texteMontantFiche,
  lireTableTaux,
} from './index';

const NNBSP = '\u202F';
const NBSP = '\u00A0';

describe('conversion of one line, rounded once half away from zero', () => {
  it.each([
    // given amount, rate, whole units of the organisation's currency
    ['150', '655.957', 98394], // 98 393,55
    ['150.00', '655.957', 98394],
    ['1', '655.957', 656], // 655,957
    ['0.01', '655.957', 7], // 6,55957
    ['12.34', '655.957', 8095], // 8 094,50938
    ['0.76', '655.957', 499], // 498,52732
    ['1.5', '1', 2], // exactly half goes up
    ['2.5', '1', 3],
    ['-2.5', '1', -3], // and away from zero below it
    ['-150', '655.957', -98394],
    ['98394', '0.001524', 150], // 149,952456
    ['1000', '615', 615000],
    ['100', '0', null], // a zero rate is no rate
    ['abc', '655.957', null],
    ['150', '', null],
    ['1 234,56', '2', 2469], // French writing accepted
  ])('%s × %s → %s', (montant, taux, attendu) => {
    expect(convertirMontant(montant, taux)).toBe(attendu);
  });

  it('leaves no binary fraction: 0.1 + 0.2 style amounts convert exactly', () => {
    // 1.005 × 100 in floating point is 100.49999…, which Math.round takes to 100.
    expect(convertirMontant('1.005', '100')).toBe(101);
    expect(Math.round(1.005 * 100)).toBe(100);
  });

  it('rounds a division half away from zero', () => {
    expect([diviserArrondi(5n, 2n), diviserArrondi(-5n, 2n), diviserArrondi(7n, 3n), diviserArrondi(-8n, 3n)]).toEqual([
      3n,
      -3n,
      2n,
      -3n,
    ]);
  });

  it('converts a quantity of foreign unit prices as one line', () => {
    // 3 × 150 € = 450 € = 295 180,65 → 295 181, where three rounded prices would make 295 182.
    expect(convertirProduit(3, '150', '655.957')).toBe(295181);
  });

  it('refuses malformed decimals', () => {
    expect([
      lireDecimal('1,2,3'),
      lireDecimal('1e5'),
      lireDecimal(''),
      lireDecimal('12.'),
      lireDecimal('1234567890123456'),
    ]).toEqual([null, null, null, null, null]);
  });
});

describe('parities and the rate offered', () => {
  it('fixes the CFA francs to the euro and to each other', () => {
    expect(tauxFixe('EUR', 'XAF')).toBe('655.957');
    expect(tauxFixe('EUR', 'XOF')).toBe('655.957');
    expect(tauxFixe('XOF', 'XAF')).toBe('1');
    expect(tauxFixe('XAF', 'XOF')).toBe('1');
    expect(tauxFixe('USD', 'XAF')).toBeNull();
    expect(tauxFixe('EUR', 'CDF')).toBeNull();
  });

  it('offers the parity first, else the newest entry of the table for that pair, else nothing', () => {
    const table = lireTableTaux([
      { devise: 'USD', vers: 'XAF', taux: '600', date: '01/12/2026', par: 'proprietaire' },
      { devise: 'USD', vers: 'XAF', taux: '615', date: '10/12/2026', par: 'proprietaire' },
      { devise: 'USD', vers: 'CDF', taux: '2800', date: '11/12/2026', par: 'proprietaire' },
      { devise: 'CAD', vers: 'XAF', taux: '-3', date: '11/12/2026', par: 'x' }, // unreadable: dropped
      'n’importe quoi',
    ]);
    expect(table).toHaveLength(3);
    expect(tauxPropose('EUR', 'XAF', table, '14/12/2026')).toEqual({
      taux: '655.957',
      date: '14/12/2026',
      source: 'parite',
    });
    expect(tauxPropose('USD', 'XAF', table, '14/12/2026')).toEqual({
      taux: '615',
      date: '10/12/2026',
      source: 'table',
    });
    expect(tauxPropose('CAD', 'XAF', table, '14/12/2026')).toBeNull();
  });

  it('knows ISO 4217 codes typed in any case and refuses others', () => {
    expect([
      normaliserCodeDevise(' mad '),
      normaliserCodeDevise('EUR'),
      normaliserCodeDevise('ZZZ'),
      normaliserCodeDevise('EURO'),
    ]).toEqual(['MAD', 'EUR', null, null]);
  });
});

describe('writing amounts in their currency', () => {
  it.each([
    ['150', 'EUR', `150,00${NBSP}€`],
    ['1234.5', 'USD', `1${NNBSP}234,50${NBSP}$ US`],
    ['98394', 'XAF', `98${NNBSP}394${NBSP}FCFA`],
    ['2500000', 'XOF', `2${NNBSP}500${NNBSP}000${NBSP}FCFA`],
    ['12.3', 'CDF', `12,30${NBSP}FC`],
    ['7', 'MAD', `7,00${NBSP}MAD`],
  ])('%s %s → %s', (montant, code, attendu) => {
    expect(formaterMontantDevise(montant, code)).toBe(attendu);
  });

  it('writes a foreign line beside its conversion and a line in the organisation currency as always', () => {
    expect(
      texteMontantFiche(
        {
          prix_unitaire: 98394,
          prix_unitaire_devise: 'EUR',
          prix_unitaire_origine: '150',
          prix_unitaire_taux: '655.957',
        },
        'prix_unitaire',
        'FCFA',
      ),
    ).toBe(`150,00${NBSP}€ = 98 394 FCFA`);
    expect(
      texteMontantFiche(
        { prix_unitaire: '', prix_unitaire_devise: 'CAD', prix_unitaire_origine: '900' },
        'prix_unitaire',
        'FCFA',
      ),
    ).toBe(`900,00${NBSP}$ CA (taux manquant)`);
    expect(texteMontantFiche({ prix_unitaire: 85000 }, 'prix_unitaire', 'FCFA')).toBe('85 000 FCFA');
  });
});

const calculerChamps = (m: DefinitionModule, v: ValeursFiche) => calculer(m, v);

describe('records with amounts in several currencies', () => {
  const voyages = moduleParId('module1')!;
  const budget = moduleParId('module5')!;

  it('converts the amounts of a record, then its computed fields on the converted values', () => {
    const fiche = calculerChamps(voyages, {
      montant_attendu: 2450000,
      montant_verse: '',
      montant_verse_devise: 'EUR',
      montant_verse_origine: '1000',
      montant_verse_taux: '655.957',
      statut: 'En préparation',
    });
    expect(fiche.montant_verse).toBe(655957);
    expect(fiche.reste_a_payer).toBe(2450000 - 655957);
  });

  it('leaves a line without rate out of the totals, its computed fields unknown rather than wrong', () => {
    const fiche = calculerChamps(voyages, {
      montant_attendu: 2450000,
      montant_verse: 5,
      montant_verse_devise: 'USD',
      montant_verse_origine: '1000',
      statut: 'En préparation',
    });
    expect(fiche.montant_verse).toBe('');
    expect(fiche.reste_a_payer).toBe('');
    const total = evaluerIndicateurs(voyages, [
      fiche,
      calculerChamps(voyages, { montant_attendu: 10, montant_verse: 4, statut: 'En préparation' }),
    ]);
    expect(total.map((i) => i.valeur)).toEqual([4, 6, 2, 2]);
  });

  it('adds rounded lines and keeps a negative balance exact over many lines', () => {
    // 1 000 lines of 0,01 € each convert to 7 (6,55957): the total is 7 000, not 6 560.
    const lignes = Array.from({ length: 1000 }, () =>
      calculerChamps(budget, {
        type_mouvement: 'Sortie',
        montant_mvt: '',
        montant_mvt_devise: 'EUR',
        montant_mvt_origine: '0.01',
        montant_mvt_taux: '655.957',
        statut: 'Payé',
      }),
    );
    lignes.push(calculerChamps(budget, { type_mouvement: 'Entrée', montant_mvt: 5000, statut: 'Épargné' }));
    const [entrees, sorties, solde] = evaluerIndicateurs(budget, lignes).map((i) => i.valeur);
    expect([entrees, sorties, solde]).toEqual([5000, 7000, -2000]);
  });

  it('keeps a record without currency exactly as it was', () => {
    const ancienne = { montant_attendu: 2450000, montant_verse: 1400000, statut: 'En préparation' };
    const calculee = calculerChamps(voyages, ancienne);
    expect(calculee).toEqual({ ...ancienne, reste_a_payer: 1050000 });
    expect(Object.keys(calculee).some((k) => k.includes('devise'))).toBe(false);
  });
});

describe('currency texts at intake', () => {
  it('keeps texts, writes finite numbers as text and drops other shapes', async () => {
    const { typerFiche } = await import('../catalogue/typage');
    const voyages = moduleParId('module1')!;
    const typee = typerFiche(voyages, {
      montant_verse: 5,
      montant_verse_devise: 'EUR',
      montant_verse_origine: 150,
      montant_verse_taux: { x: 1 },
      autre: [1],
    });
    expect(typee).toEqual({ montant_verse: 5, montant_verse_devise: 'EUR', montant_verse_origine: '150', autre: [1] });
  });
});

describe('the rate table', () => {
  it.each([
    [{ devise: 'usd', taux: '615,5', date: '10/12/2026' }, null],
    [{ devise: 'EUR', taux: '650', date: '10/12/2026' }, "Le taux EUR est fixe : il n'a pas à être saisi."],
    [{ devise: 'ZZZ', taux: '1', date: '10/12/2026' }, 'Code de devise inconnu : ZZZ.'],
    [{ devise: 'CAD', taux: '0', date: '10/12/2026' }, 'Le taux doit être un nombre positif (ex. 615 ou 0,0023).'],
    [{ devise: 'CAD', taux: '450', date: '31/02/2026' }, "La date 31/02/2026 n'existe pas dans le calendrier."],
  ])('%j → %s', (saisie, erreur) => {
    const r = ajouterTaux(
      [{ devise: 'USD', vers: 'XAF', taux: '600', date: '10/12/2026', par: 'a' }],
      { ...saisie, par: 'proprietaire' },
      'XAF',
    );
    if (erreur) expect(r).toEqual({ ok: false, erreur });
    // The same currency and day replaces the earlier entry.
    else
      expect(r).toEqual({
        ok: true,
        table: [{ devise: 'USD', vers: 'XAF', taux: '615.5', date: '10/12/2026', par: 'proprietaire' }],
      });
  });
});

describe('an exchange line', () => {
  it.each([
    [
      { montant_mvt: 615000, montant_mvt_recu: '1000', montant_mvt_recu_devise: 'USD' },
      `Change : 615 000 FCFA donnés, 1${NNBSP}000,00${NBSP}$ US reçus — taux effectif 1 USD = 615 FCFA`,
    ],
    [
      {
        montant_mvt: 655957,
        montant_mvt_devise: 'EUR',
        montant_mvt_origine: '1000',
        montant_mvt_taux: '655.957',
        montant_mvt_recu: '1080.50',
        montant_mvt_recu_devise: 'USD',
      },
      `Change : 1${NNBSP}000,00${NBSP}€ donnés, 1${NNBSP}080,50${NBSP}$ US reçus — taux effectif 1 USD = 0,925497 EUR`,
    ],
    [
      { montant_mvt: '', montant_mvt_recu: '1000', montant_mvt_recu_devise: 'USD' },
      `Change : 0 FCFA donnés, 1${NNBSP}000,00${NBSP}$ US reçus`,
    ],
  ])('%j', (fiche, attendu) => {
    expect(
      lignesSousMontant({ categorie_depense: 'Change devises EUR/USD', ...fiche }, 'montant_mvt', 'FCFA').at(-1),
    ).toBe(attendu);
  });

  it('counts as converted when its given side has a rate: the received currency is not converted', () => {
    expect(
      ficheSansTaux({
        categorie_depense: 'Change devises EUR/USD',
        montant_mvt: 615000,
        montant_mvt_recu: '1000',
        montant_mvt_recu_devise: 'USD',
      }),
    ).toBe(false);
  });

  it('is no exchange outside an exchange category', () => {
    expect(
      lignesSousMontant(
        { categorie_depense: 'Hébergement', montant_mvt: 5, montant_mvt_recu: '1', montant_mvt_recu_devise: 'USD' },
        'montant_mvt',
        'FCFA',
      ),
    ).toEqual([]);
  });
});
