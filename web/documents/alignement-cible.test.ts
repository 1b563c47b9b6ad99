import { describe, expect, it } from 'vitest';
import {
  ETAT_ALIGNEMENT_INITIAL,
  appliquerAction,
  basculerModeAlignement,
  cibleEntete,
  choisirCible,
  libelleCible,
  valeursActives,
} from './alignement-cible';
import { dispositionParDefaut, resoudreStyle } from './disposition-tableau';

describe('mode alignement de la liste', () => {
  it('activer sans cible choisit la première colonne de la première ligne visible', () => {
    const etat = basculerModeAlignement(ETAT_ALIGNEMENT_INITIAL, { id: 'R1', cleChamp: 'code_voyage' });
    expect(etat).toEqual({
      actif: true,
      cible: { idFiche: 'R1', cleChamp: 'code_voyage', rang: 1 },
      portee: 'cellule',
    });
    expect(basculerModeAlignement(etat, null)).toEqual({ ...etat, actif: false });
    expect(basculerModeAlignement(ETAT_ALIGNEMENT_INITIAL, null)).toEqual({
      actif: true,
      cible: null,
      portee: 'cellule',
    });
  });

  it('choisir un en-tête passe en portée colonne, une cellule en portée cellule', () => {
    expect(choisirCible(cibleEntete('statut')).portee).toBe('colonne');
    expect(choisirCible({ idFiche: 'R', cleChamp: 'statut', rang: 3 }).portee).toBe('cellule');
  });

  it.each([
    ['En-tête · Statut voyage', cibleEntete('statut')],
    ['Ligne 3 · Statut voyage', { idFiche: 'R', cleChamp: 'statut', rang: 3 }],
    ['Cliquez sur une cellule du tableau', null],
  ])('libellé %s', (attendu, cible) => {
    expect(libelleCible(cible, 'Statut voyage')).toBe(attendu);
  });

  it('appliquer : densité sans cible, colonne ou cellule avec cible, réinitialiser', () => {
    const d0 = dispositionParDefaut();
    expect(appliquerAction(d0, null, 'cellule', { membre: 'h', valeur: 'right' })).toEqual(d0);
    expect(appliquerAction(d0, null, 'cellule', { membre: 'pad', valeur: 'compact' }).densiteGlobale).toBe('compact');
    const cellule = { idFiche: 'R', cleChamp: 'destination', rang: 1 };
    const d1 = appliquerAction(d0, cellule, 'colonne', { membre: 'h', valeur: 'center' });
    expect(d1.colonnes).toEqual({ destination: { h: 'center' } });
    const d2 = appliquerAction(d1, cellule, 'cellule', { membre: 'v', valeur: 'top' });
    expect(d2.cellules).toEqual({ 'R::destination': { v: 'top' } });
    const d3 = appliquerAction(d2, cibleEntete('destination'), 'cellule', { membre: 'pad', valeur: 'confort' });
    expect(resoudreStyle(d3, '__header__', 'destination', 'texte')).toEqual({
      h: 'center',
      v: 'middle',
      pad: 'confort',
    });
    expect(appliquerAction(d3, cellule, 'cellule', { membre: 'reinitialiser' })).toEqual(d0);
  });

  it('valeurs actives : la résolution de la cible, sinon gauche / milieu / densité globale', () => {
    const d = { ...dispositionParDefaut(), densiteGlobale: 'confort' as const };
    expect(valeursActives(d, null, 'montant')).toEqual({ h: 'left', v: 'middle', pad: 'confort' });
    expect(valeursActives(d, { idFiche: 'R', cleChamp: 'montant_attendu', rang: 1 }, 'montant')).toEqual({
      h: 'right',
      v: 'middle',
      pad: 'confort',
    });
  });
});
