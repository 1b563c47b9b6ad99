import { describe, expect, it } from 'vitest';
import { LISTE_PAYS, libellePays, paysParCode } from './pays';
import { changerPays, STRUCTURE_PAR_DEFAUT, structureEnUsage } from './structure';

describe('change of country', () => {
  it.each([
    ['SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)'],
    ['CD', 'CDF', 'République démocratique du Congo\nDevise : CDF (CDF)'],
    ['CM', 'FCFA', 'Cameroun\nDevise : FCFA (XAF)'],
  ])('%s sets the currency label and replaces the mentions', (code, devise, mentions) => {
    const saisie = { ...structureEnUsage(undefined), mentionsDroite: 'Texte tapé à la main' };
    const s = changerPays(saisie, code);
    expect([s.paysCode, s.devise, s.mentionsDroite]).toEqual([code, devise, mentions]);
  });

  it('an unknown code falls back to the Republic of the Congo', () => {
    expect(paysParCode('ZZ').code).toBe('CG');
    expect(changerPays(structureEnUsage(undefined), 'ZZ').mentionsDroite).toBe(STRUCTURE_PAR_DEFAUT.mentionsDroite);
  });

  it('lists countries as "{nom} ({indicatif} — {deviseAffichee})" in table order', () => {
    expect(LISTE_PAYS.map((p) => p.code).join(' ')).toBe('CM CF CG GA TD BJ BF CI ML NE SN TG CD');
    expect(libellePays(paysParCode('CD'))).toBe('République démocratique du Congo (+243 — CDF)');
  });
});

describe('structureEnUsage', () => {
  it('lays stored fields over the defaults and keeps an unknown country code', () => {
    const s = structureEnUsage({ nomOrganisme: 'ONG Horizon', paysCode: 'FR' });
    expect(s.nomOrganisme).toBe('ONG Horizon');
    expect(s.paysCode).toBe('FR');
    expect(s.villeSignature).toBe('Brazzaville');
    expect(paysParCode(s.paysCode).nom).toBe('République du Congo');
  });

  it('ignores values that are not a record and never shares the default list', () => {
    expect(structureEnUsage(null)).toEqual(STRUCTURE_PAR_DEFAUT);
    expect(structureEnUsage(['x'])).toEqual(STRUCTURE_PAR_DEFAUT);
    structureEnUsage(undefined).niveaux.push('x');
    expect(STRUCTURE_PAR_DEFAUT.niveaux).toEqual([]);
  });
});
