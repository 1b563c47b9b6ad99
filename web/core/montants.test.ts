import { describe, expect, it } from 'vitest';
import { afficherNombreSaisi, formaterMontant, lireNombreSaisi } from './montants';

describe('formaterMontant', () => {
  it.each([
    [2450000, undefined, '2 450 000 FCFA'],
    [0, undefined, '0 FCFA'],
    ['abc', undefined, '0 FCFA'],
    [undefined, undefined, '0 FCFA'],
    [Number.NaN, undefined, '0 FCFA'],
    [Number.POSITIVE_INFINITY, undefined, '0 FCFA'],
    [-228000, undefined, '-228 000 FCFA'],
    [1234.5, undefined, '1 235 FCFA'],
    [-2.5, undefined, '-2 FCFA'],
    [-0.4, undefined, '0 FCFA'],
    [999, undefined, '999 FCFA'],
    [1000, undefined, '1 000 FCFA'],
    ['15000', 'EUR', '15 000 EUR'],
    [1e21, 'XAF', '1 000 000 000 000 000 000 000 XAF'],
  ])('%j %s → %j', (valeur, devise, attendu) => {
    expect(formaterMontant(valeur, devise)).toBe(attendu);
  });
});

describe('afficherNombreSaisi', () => {
  it.each([
    ['', 'montant', false, ''],
    [null, 'montant', false, ''],
    [undefined, 'entier', true, ''],
    [25000, 'montant', true, '25000'],
    ['25 000', 'montant', true, '25 000'],
    [25000, 'montant', false, '25 000'],
    ['25\u00A0000', 'montant', false, '25 000'],
    ['25\u202F000,9', 'montant', false, '25 000'],
    [-1234567.8, 'entier', false, '-1 234 567'],
    ['abc', 'montant', false, 'abc'],
    ['   ', 'montant', false, '   '],
    [42, 'texte', false, '42'],
  ])('%j (%s, focus %s) → %j', (valeur, type, focalise, attendu) => {
    expect(afficherNombreSaisi(valeur, type, focalise)).toBe(attendu);
  });
});

describe('lireNombreSaisi', () => {
  it.each([
    ['25 000', 25000],
    ['25000', 25000],
    ['25\u00A0000', 25000],
    ['25\u202F000', 25000],
    ['12,5', 125],
    ['12.5', 125],
    ['-300', -300],
    ['abc42', 42],
    ['', ''],
    ['   ', ''],
    ['-', ''],
    ['-.', ''],
    ['.', ''],
    ['1-2', ''],
    ['--5', ''],
    [undefined, ''],
  ])('%j → %j', (saisie, attendu) => {
    expect(lireNombreSaisi(saisie)).toBe(attendu);
  });

  it('relit ce qu’elle affiche', () => {
    for (const valeur of [0, 7, 25000, -228000, 123456789]) {
      expect(lireNombreSaisi(afficherNombreSaisi(valeur, 'montant', false))).toBe(valeur);
    }
  });
});
