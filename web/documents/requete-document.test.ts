import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import {
  definirSurchargeCellule,
  definirSurchargeColonne,
  dispositionParDefaut,
  LIGNE_ENTETE,
} from './disposition-tableau';
import {
  colonnesListe,
  nomFichierPdf,
  nomFichierVierge,
  requeteFiche,
  requeteFicheVierge,
  requeteListe,
} from './requete-document';

const structure: Structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
const LE_1ER_DECEMBRE = new Date(2026, 11, 1, 9, 30);
const m1 = moduleParId('module1')!;
const m2 = moduleParId('module2')!;

function exemples(module: DefinitionModule): ValeursFiche[] {
  return module.exemples.map((e, i) => calculerChamps(module, { ...e, id: `ex-${module.id}-${i + 1}` }));
}

describe('fiche individuelle', () => {
  it('portrait : une ligne par champ, deux colonnes 34 % / 66 %, valeurs mises en forme', () => {
    const fiche = { ...exemples(m1)[0], observations: '   ', destination: '  Paris  ', montant_verse: undefined };
    const r = requeteFiche(m1, fiche, structure, 'portrait', LE_1ER_DECEMBRE);
    expect(r).toMatchObject({
      titre: 'Projet de voyage',
      reference: 'VIZ-2026-001',
      dateDocument: '01/12/2026',
      entetes: ['Rubrique', 'Information enregistrée'],
      largeursColonnes: ['34%', '66%'],
      alignements: ['left', 'left'],
      signable: true,
      typeDocument: 'fiche',
    });
    expect(r.lignes).toHaveLength(12);
    expect(r.lignes[1]).toEqual(['Pays / Ville cible', 'Paris']);
    expect(r.lignes[7]).toEqual(['Budget global', '2 450 000 FCFA']);
    expect(r.lignes[8]).toEqual(['Déjà financé', '0 FCFA']);
    expect(r.lignes[11]).toEqual(['Contacts et étapes', '—']);
    expect(r.alignementsCellules).toBeUndefined();
  });

  it.each([
    [m1, 6, ['Date retour', '24/03/2027', 'Contacts et étapes', expect.stringContaining('Forum')]],
    [m2, 7, ['Exemplaires', '1', 'N° dossier et consignes', expect.stringContaining('France-Visas')]],
  ])('paysage : %# quatre cellules par ligne', (module, lignes, derniere) => {
    const r = requeteFiche(module, exemples(module)[0], structure, 'landscape', LE_1ER_DECEMBRE);
    expect(r.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(r.largeursColonnes).toEqual(['19%', '31%', '19%', '31%']);
    expect(r.lignes).toHaveLength(lignes);
    expect(r.lignes.every((l) => l.length === 4)).toBe(true);
    expect(r.lignes[0].slice(0, 2)).toEqual([
      module.champs[0].libelle,
      String(module.exemples[0][module.champs[0].cle]),
    ]);
    expect(r.lignes.at(-1)).toEqual(derniere);
  });

  it('référence : premiers caractères de l’id quand la première colonne est vide', () => {
    const r = requeteFiche(m1, { id: '0123456789abcdef', code_voyage: '' }, structure, 'portrait');
    expect(r.reference).toBe('01234567');
  });
});

describe('état (liste)', () => {
  it('colonnes : six en portrait, complétées en paysage sans les notes', () => {
    expect(colonnesListe(m1, 'portrait')).toEqual(m1.colonnes);
    expect(colonnesListe(m1, 'landscape')).toEqual([...m1.colonnes, 'voyageur_nom', 'date_retour', 'nb_voyageurs']);
    expect(colonnesListe(moduleParId('module5')!, 'landscape')).toEqual([
      ...moduleParId('module5')!.colonnes,
      'mode_paiement',
      'statut',
    ]);
  });

  it('une fiche : pas de totaux, référence de la première colonne', () => {
    const r = requeteListe(m2, exemples(m2).slice(0, 1), structure, 'portrait', dispositionParDefaut(), 'T');
    expect(r.ligneTotaux).toBeUndefined();
    expect(r.reference).toBe('VIS-VIZ-101');
  });

  it("deux fiches du module 2 : l'état de la pièce en portrait, TOTAL (2) des frais en paysage", () => {
    const fiches = exemples(m2).slice(0, 2);
    const r = requeteListe(
      m2,
      fiches,
      structure,
      'portrait',
      dispositionParDefaut(),
      'Dossier — Sélection',
      LE_1ER_DECEMBRE,
    );
    expect(r.entetes).toEqual([
      'Réf. pièce',
      'Code voyage',
      'Document / Formalité',
      'Ambassade / Guichet',
      'Date RDV / Dépôt',
      'État de la pièce',
    ]);
    expect(r.lignes[0]).toEqual([
      'VIS-VIZ-101',
      'VIZ-2026-001',
      'Formulaire visa / TLS / VFS',
      'TLScontact France — Brazzaville',
      '22/01/2027',
      'RDV confirmé',
    ]);
    expect(r.ligneTotaux).toBeUndefined();
    expect(r.reference).toBeUndefined();
    expect(r.typeDocument).toBe('liste');
    const paysage = requeteListe(m2, fiches, structure, 'landscape', dispositionParDefaut(), 'T', LE_1ER_DECEMBRE);
    expect(paysage.entetes[6]).toBe('Total frais visa');
    expect(paysage.ligneTotaux?.[0]).toBe('TOTAL (2)');
    expect(paysage.ligneTotaux?.[6]).toBe('113 000 FCFA');
  });

  // The totals follow the indicators: a budget's balance, never a sum of unit prices.
  it('budget : solde des entrées moins les sorties ; vols : total des totaux, pas des prix unitaires', () => {
    const m5 = moduleParId('module5')!;
    const mouvements = [
      { reference_mvt: 'A', type_mouvement: 'Entrée', montant_mvt: 1200000, statut: 'Épargné' },
      { reference_mvt: 'B', type_mouvement: 'Sortie', montant_mvt: 2059800, statut: 'Payé' },
    ];
    for (const orientation of ['portrait', 'landscape'] as const) {
      const r = requeteListe(m5, mouvements, structure, orientation, dispositionParDefaut(), 'T');
      const rang = r.entetes.indexOf('Montant');
      expect(r.lignes.map((l) => l[rang])).toEqual(['1 200 000 FCFA', '2 059 800 FCFA']);
      expect(r.ligneTotaux?.[0]).toBe('SOLDE NET (2)');
      expect(r.ligneTotaux?.[rang]).toBe('-859 800 FCFA');
    }
    const m3 = moduleParId('module3')!;
    const vols = requeteListe(m3, exemples(m3), structure, 'landscape', dispositionParDefaut(), 'T');
    expect(vols.ligneTotaux?.[vols.entetes.indexOf('Prix unitaire')]).toBe('');
    expect(vols.ligneTotaux?.[vols.entetes.indexOf('Total réservation')]).toBe('2 370 000 FCFA');
  });

  it('le premier cellule des totaux garde TOTAL même sur une colonne montant ; valeurs non numériques à 0', () => {
    const module = { ...m2, colonnes: ['montant_total', 'statut'] } as DefinitionModule;
    const r = requeteListe(
      module,
      [{ montant_total: 5 }, { montant_total: 'abc' }, {}],
      structure,
      'portrait',
      dispositionParDefaut(),
      'T',
    );
    expect(r.ligneTotaux).toEqual(['TOTAL (3)', '']);
    expect(r.lignes[2]).toEqual(['0 FCFA', '']);
  });

  it('pas de colonne montant : pas de totaux', () => {
    const m4 = moduleParId('module4')!;
    expect(
      requeteListe(m4, exemples(m4), structure, 'portrait', dispositionParDefaut(), 'T').ligneTotaux,
    ).toBeUndefined();
  });

  it('styles résolus par en-tête et par fiche, densité de la disposition', () => {
    let d = definirSurchargeColonne(dispositionParDefaut(), 'destination', { h: 'center' });
    d = definirSurchargeCellule(d, 'ex-module1-2', 'destination', { h: 'right', v: 'top' });
    d = definirSurchargeCellule(d, LIGNE_ENTETE, 'statut', { pad: 'confort' });
    d = { ...d, densiteGlobale: 'compact' };
    const r = requeteListe(m1, exemples(m1), structure, 'portrait', d, 'T');
    expect(r.alignements).toEqual(['center', 'center', 'left', 'center', 'right', 'center']);
    expect(r.alignementsEntetes![5]).toEqual({ h: 'center', v: 'middle', pad: 'confort' });
    expect(r.alignementsCellules![0][1]).toEqual({ h: 'center', v: 'middle', pad: 'compact' });
    expect(r.alignementsCellules![1][1]).toEqual({ h: 'right', v: 'top', pad: 'compact' });
    expect(r.alignementsCellules![0][5].pad).toBe('compact');
    expect(r.densiteTableau).toBe('compact');
  });
});

describe('fiche vierge', () => {
  it('portrait du module 1 : colonnes et 12 lignes numérotées', () => {
    const r = requeteFicheVierge(m1, structure, 'portrait', LE_1ER_DECEMBRE);
    expect(r.titre).toBe('Fiche de saisie vierge — Voyages et itinéraires');
    expect(r.entetes).toEqual([
      'Repère',
      'Code voyage',
      'Pays / Ville cible',
      'Motif du séjour',
      'Nom du voyageur',
      'Date départ',
      'Reporté',
      'Réf. app',
    ]);
    expect(r.lignes).toHaveLength(12);
    expect(r.lignes[0]).toEqual(['1', '', '', '', '', '', '[ ]', '']);
    expect(r.lignes[11][0]).toBe('12');
    expect(r).toMatchObject({ signable: false, dateDocument: '01/12/2026' });
    expect(r).not.toHaveProperty('reference');
    expect(r.largeursColonnes).toBeUndefined();
  });

  it('paysage : 8 champs sans les calculés, 10 lignes', () => {
    const r = requeteFicheVierge(m2, structure, 'landscape');
    expect(r.entetes.slice(1, -2)).toEqual([
      'Réf. pièce',
      'Code voyage',
      'Document / Formalité',
      'Ambassade / Guichet',
      'Date RDV / Dépôt',
      'Fin validité',
      'Exemplaires',
      'Frais démarche',
    ]);
    expect(r.lignes).toHaveLength(10);
  });

  it('noms de fichiers', () => {
    const jour = new Date(2026, 11, 14, 8, 10);
    expect(nomFichierPdf('module2', { typeDocument: 'fiche', reference: 'CAI-2027-001' }, jour)).toBe(
      'CAI-2027-001-fiche-14-12-2026.pdf',
    );
    expect(nomFichierPdf('module2', { typeDocument: 'fiche', reference: 'A/B:1' }, jour)).toBe(
      'A-B-1-fiche-14-12-2026.pdf',
    );
    expect(nomFichierPdf('module2', { typeDocument: 'fiche', reference: ' ' }, jour)).toBe(
      'module2-fiche-14-12-2026.pdf',
    );
    expect(nomFichierPdf('module3', { typeDocument: 'liste' }, jour)).toBe('module3-liste-14-12-2026.pdf');
    expect(nomFichierVierge('module1', 'portrait')).toBe('fiche-vierge-module1-portrait.pdf');
  });
});
