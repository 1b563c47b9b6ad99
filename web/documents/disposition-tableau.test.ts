import { describe, expect, it } from 'vitest';
import {
  CLE_DISPOSITION,
  LIGNE_ENTETE,
  alignementParDefaut,
  chargerDisposition,
  definirDensiteGlobale,
  definirSurchargeCellule,
  definirSurchargeColonne,
  dispositionParDefaut,
  enregistrerDisposition,
  libelleBoutonAlignement,
  lireDispositions,
  nombrePersonnalisations,
  reinitialiserDisposition,
  resoudreStyle,
} from './disposition-tableau';
import { stockageMemoire } from '../core/stockage-memoire';

describe('alignement par défaut', () => {
  it.each([
    // Fields of the trip modules.
    ['montant_attendu', 'montant', 'right'],
    ['nb_voyageurs', 'entier', 'right'],
    ['prix_unitaire', 'montant', 'right'],
    ['reste_a_payer', 'calcule', 'right'],
    ['date_depart', 'date', 'center'],
    ['statut', 'statut', 'center'],
    ['code_voyage', 'texte', 'center'],
    ['code_voyage', 'reference', 'center'],
    ['reference_piece', 'texte', 'center'],
    ['destination', 'texte', 'left'],
    ['motif_voyage', 'select', 'left'],
    ['designation', 'texte', 'left'],
    ['observations', 'textarea', 'left'],
    // The rule itself: type in any case, keys matched case-insensitively.
    ['taux', 'DECIMAL', 'right'],
    ['Frais_Dossier', 'texte', 'right'],
    ['nb_jours', 'calcule', 'right'],
    ['nb_jours', 'texte', 'left'],
    ['etat_civil', 'select', 'center'],
    ['id', 'texte', 'center'],
    ['identifiant_dossier', 'texte', 'center'],
    ['identite', 'texte', 'left'],
    ['libelle', 'calcule', 'left'],
  ])('%s (%s) → %s', (cle, type, attendu) => {
    expect(alignementParDefaut(cle, type)).toBe(attendu);
  });
});

describe('résolution du style des cellules', () => {
  it('une surcharge de colonne atteint en-tête et cellules ; une surcharge de cellule, cette cellule seule', () => {
    let d = definirSurchargeColonne(dispositionParDefaut(), 'destination', { h: 'center' });
    expect(resoudreStyle(d, LIGNE_ENTETE, 'destination', 'texte').h).toBe('center');
    expect(resoudreStyle(d, 'R1', 'destination', 'texte').h).toBe('center');
    d = definirSurchargeCellule(d, 'R1', 'destination', { h: 'right' });
    expect(resoudreStyle(d, 'R1', 'destination', 'texte').h).toBe('right');
    expect(resoudreStyle(d, 'R2', 'destination', 'texte').h).toBe('center');
    expect(resoudreStyle(d, LIGNE_ENTETE, 'destination', 'texte').h).toBe('center');
  });

  it('une surcharge posée sur l’en-tête ne touche que l’en-tête', () => {
    const d = definirSurchargeCellule(dispositionParDefaut(), LIGNE_ENTETE, 'statut', { v: 'bottom' });
    expect(resoudreStyle(d, LIGNE_ENTETE, 'statut', 'statut')).toEqual({ h: 'center', v: 'bottom', pad: 'normal' });
    expect(resoudreStyle(d, 'R1', 'statut', 'statut').v).toBe('middle');
  });

  it('densité confort sans surcharge : pad confort, v middle, compte 1', () => {
    const d = definirDensiteGlobale(dispositionParDefaut(), 'confort');
    expect(resoudreStyle(d, 'R9', 'montant_attendu', 'montant')).toEqual({ h: 'right', v: 'middle', pad: 'confort' });
    expect(nombrePersonnalisations(d)).toBe(1);
    expect(libelleBoutonAlignement(d)).toBe('Alignement (1)');
  });

  it('les fusions gardent les membres existants et ne modifient pas leur entrée', () => {
    const depart = definirSurchargeCellule(dispositionParDefaut(), 'R', 'statut', { v: 'top' });
    const suite = definirSurchargeCellule(depart, 'R', 'statut', { pad: 'confort' });
    expect(suite.cellules['R::statut']).toEqual({ v: 'top', pad: 'confort' });
    expect(depart.cellules['R::statut']).toEqual({ v: 'top' });
    const fin = definirSurchargeCellule(suite, 'R', 'statut', { v: 'bottom' });
    expect(fin.cellules['R::statut']).toEqual({ v: 'bottom', pad: 'confort' });
    expect(nombrePersonnalisations(definirSurchargeColonne(fin, 'destination', { h: 'left' }))).toBe(2);
  });
});

describe('stockage des dispositions', () => {
  it('répare les valeurs stockées membre par membre', () => {
    const s = stockageMemoire({
      [CLE_DISPOSITION]: JSON.stringify({
        module1: {
          densiteGlobale: 'serré',
          colonnes: { destination: { h: 'justify', v: 'top' }, statut: { h: 'justify' }, code: 'x' },
          cellules: { 'R::statut': { v: 'top', pad: 'confort', autre: 1 } },
        },
        module2: 'pas un objet',
      }),
    });
    expect(chargerDisposition('module1', s)).toEqual({
      densiteGlobale: 'normal',
      colonnes: { destination: { v: 'top' } },
      cellules: { 'R::statut': { v: 'top', pad: 'confort' } },
    });
    expect(chargerDisposition('module2', s)).toEqual(dispositionParDefaut());
    expect(chargerDisposition('module3', s)).toEqual(dispositionParDefaut());
  });

  it.each(['{illisible', '[1,2]', 'null', '"texte"'])('carte %s : vide', (texte) => {
    expect(lireDispositions(stockageMemoire({ [CLE_DISPOSITION]: texte }))).toEqual({});
  });

  it('enregistrer met à jour un seul module ; réinitialiser laisse une entrée vide', () => {
    const s = stockageMemoire();
    enregistrerDisposition('module2', definirDensiteGlobale(dispositionParDefaut(), 'compact'), s);
    const d = definirSurchargeColonne(dispositionParDefaut(), 'destination', { h: 'center' });
    expect(enregistrerDisposition('module1', { ...d, densiteGlobale: 'x' as never }, s)).toEqual(d);
    expect(chargerDisposition('module2', s).densiteGlobale).toBe('compact');
    expect(reinitialiserDisposition('module1', s)).toEqual(dispositionParDefaut());
    const carte = JSON.parse(s.donnees.get(CLE_DISPOSITION)!);
    expect(carte.module1).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
    expect(nombrePersonnalisations(carte.module1)).toBe(0);
    expect(libelleBoutonAlignement(carte.module1)).toBe('Alignement');
  });
});
