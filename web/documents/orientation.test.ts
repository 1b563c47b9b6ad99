import { describe, expect, it } from 'vitest';
import type { Stockage } from '../core/stockage';
import {
  CLE_ORIENTATION,
  definirOrientation,
  geometriePage,
  lireOrientation,
  lirePreferencesOrientation,
  reinitialiserOrientations,
} from './orientation';
import { stockageMemoire } from '../core/stockage-memoire';

const refuse: Stockage = {
  getItem: () => {
    throw new Error('refusé');
  },
  setItem: () => {
    throw new Error('plein');
  },
  removeItem: () => {
    throw new Error('refusé');
  },
};

const DEFAUTS = {
  fiche: 'portrait',
  liste: 'landscape',
  vierge: 'landscape',
  contrat: 'portrait',
  derniere: 'portrait',
};

describe('préférences d’orientation', () => {
  it.each([
    ['rien de stocké', undefined, DEFAUTS],
    ['JSON illisible', '{pas du json', DEFAUTS],
    ['un tableau', '["landscape"]', DEFAUTS],
    ['un mot inconnu', '{"liste":"vertical"}', DEFAUTS],
    [
      'valeurs reprises clé par clé',
      '{"fiche":"landscape","liste":"portrait","autre":"x"}',
      { ...DEFAUTS, fiche: 'landscape', liste: 'portrait' },
    ],
  ])('%s', (_cas, stocke, attendu) => {
    const s = stockageMemoire(stocke === undefined ? {} : { [CLE_ORIENTATION]: stocke });
    expect(lirePreferencesOrientation(s)).toEqual(attendu);
  });

  it('stockage absent ou refusé : les recommandations, sans erreur', () => {
    expect(lirePreferencesOrientation(null)).toEqual(DEFAUTS);
    expect(lirePreferencesOrientation(refuse)).toEqual(DEFAUTS);
    expect(definirOrientation('fiche', 'landscape', refuse)).toEqual({
      ...DEFAUTS,
      fiche: 'landscape',
      derniere: 'landscape',
    });
    expect(reinitialiserOrientations(refuse)).toEqual(DEFAUTS);
  });

  it('choisir une orientation fixe aussi la dernière et ne touche pas aux autres', () => {
    const s = stockageMemoire();
    definirOrientation('liste', 'portrait', s);
    const apres = definirOrientation('fiche', 'landscape', s);
    expect(apres).toEqual({ ...DEFAUTS, liste: 'portrait', fiche: 'landscape', derniere: 'landscape' });
    expect(JSON.parse(s.donnees.get(CLE_ORIENTATION)!)).toEqual(apres);
    expect(lireOrientation('liste', s)).toBe('portrait');
    expect(reinitialiserOrientations(s)).toEqual(DEFAUTS);
    expect(s.donnees.has(CLE_ORIENTATION)).toBe(false);
  });

  it('géométrie A4 des deux orientations', () => {
    expect(geometriePage('portrait')).toMatchObject({
      largeurUtilePt: 539,
      maxColonnes: 6,
      maxChampsVierge: 5,
      taillePolicePt: 9,
      margeCssMm: 12,
    });
    expect(geometriePage('landscape')).toMatchObject({
      largeurUtilePt: 786,
      maxColonnes: 9,
      maxChampsVierge: 8,
      taillePolicePt: 8.5,
      margeCssMm: 10,
    });
  });
});
