import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import { definirSurchargeCellule, dispositionParDefaut, LIGNE_ENTETE } from './disposition-tableau';
import {
  COULEURS,
  blocSignature,
  construireDefinition,
  margesVerticales,
  paddingsTableau,
  piedDePage,
  tableau,
  taillePoliceTableau,
} from './pdf-definition';
import { requeteFiche, requeteFicheVierge, requeteListe, type RequeteDocument } from './requete-document';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const structure: Structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: ['Direction des voyages', ''] };
const m1 = moduleParId('module1')!;
const fiches1 = m1.exemples.map((e, i) => calculerChamps(m1, { ...e, id: `ex-module1-${i + 1}` }));

/** Every text of a piece of definition, in document order. */
function textes(noeud: unknown): string[] {
  if (typeof noeud === 'string') return [noeud];
  if (Array.isArray(noeud)) return noeud.flatMap(textes);
  if (noeud && typeof noeud === 'object') {
    const o = noeud as Record<string, unknown>;
    if ('text' in o) return textes(o.text);
    return ['columns', 'stack', 'table'].flatMap((cle) =>
      cle === 'table' && o.table ? textes((o.table as { body: unknown }).body) : textes(o[cle] ?? []),
    );
  }
  return [];
}

/** Loose view of a definition node, for reading it back in tests. */
interface Noeud {
  canvas: { w: number; lineWidth: number; y1: number }[];
  columns: Noeud[];
  stack: unknown;
  table: Record<string, unknown>;
  [cle: string]: unknown;
}

/** A minimal table node as pdfmake hands it to the layout functions. */
const noeud = (lignes: number, colonnes: number) =>
  ({ table: { body: new Array(lignes), widths: new Array(colonnes) } }) as never;

describe('mise en page', () => {
  it.each([
    ['landscape', 9, 8],
    ['landscape', 8, 8],
    ['landscape', 7, 8.5],
    ['portrait', 6, 8.2],
    ['portrait', 5, 9],
    ['portrait', 0, 9],
  ] as const)('%s, %d colonnes → %d pt', (orientation, colonnes, taille) => {
    expect(taillePoliceTableau(orientation, colonnes)).toBe(taille);
  });

  it.each([
    ['landscape', 'compact', { h: 3.5, v: 3 }],
    ['portrait', 'compact', { h: 3.5, v: 3 }],
    ['portrait', 'normal', { h: 4.5, v: 4.8 }],
    ['portrait', 'confort', { h: 7, v: 7.2 }],
    ['landscape', 'confort', { h: 7.5, v: 7.2 }],
  ] as const)('marges internes %s %s', (orientation, densite, attendu) => {
    expect(paddingsTableau(orientation, densite)).toEqual(attendu);
  });

  it.each([
    ['top', 'compact', [0, 0, 0, 3]],
    ['top', 'confort', [0, 0, 0, 8]],
    ['bottom', 'normal', [0, 5, 0, 0]],
    ['middle', 'confort', [0, 4, 0, 4]],
    ['middle', 'normal', undefined],
    ['middle', 'compact', undefined],
  ] as const)('position verticale %s / %s', (v, pad, attendu) => {
    expect(margesVerticales(v, pad)).toEqual(attendu);
  });
});

describe('définition du document', () => {
  it('page, bande, en-tête, filets, titre, tableau, signature et pied', () => {
    const r = requeteFiche(m1, fiches1[0], structure, 'portrait', new Date(2026, 11, 1));
    const d = construireDefinition(r);
    expect(d).toMatchObject({
      pageSize: 'A4',
      pageOrientation: 'portrait',
      pageMargins: [28, 28, 28, 42],
      defaultStyle: { font: 'Roboto', fontSize: 9, color: '#111318' },
      styles: { titre: { fontSize: 13.5, bold: true } },
    });
    const [bande, entete, filets, titre, table, signature] = d.content as unknown as Noeud[];
    expect(bande.canvas.map((c: { w: number }) => c.w)).toEqual([399, 140]);
    expect(entete.columns[0]).toMatchObject({
      text: 'Mon Entreprise\nDirection des voyages',
      bold: true,
      color: COULEURS.bleu,
    });
    expect(entete.columns[1]).toEqual({ width: 108, stack: [] });
    expect(entete.columns[2].text).toBe(
      'République du Congo\nDevise : FCFA (XAF)\nRéf. : VIZ-2026-001\nDate : 01/12/2026',
    );
    expect(filets.canvas.map((c: { lineWidth: number; y1: number }) => [c.lineWidth, c.y1])).toEqual([
      [1.5, 0],
      [0.8, 3],
    ]);
    expect(titre).toMatchObject({ text: 'PROJET DE VOYAGE', style: 'titre', alignment: 'center' });
    expect(table.table).toMatchObject({ headerRows: 1, dontBreakRows: true, widths: ['34%', '66%'] });
    expect(textes(signature)).toEqual([
      '',
      'Fait à Brazzaville, le 01/12/2026',
      'Le Responsable',
      'Signature et cachet',
    ]);
    expect(textes((d.footer as (p: number, n: number) => unknown)(2, 3))).toEqual(['', 'A4 Portrait · Page 2 sur 3']);
  });

  it('paysage : bande 582 + 204, police 8,5, logo, pas de signature pour une fiche vierge', () => {
    const r = requeteFicheVierge(m1, { ...structure, afficherLogo: true, logoDataUrl: PNG }, 'landscape');
    const d = construireDefinition(r);
    const [bande, entete] = d.content as unknown as Noeud[];
    expect(bande.canvas.map((c: { w: number }) => c.w)).toEqual([582, 204]);
    expect(d.defaultStyle).toMatchObject({ fontSize: 8.5 });
    expect(entete.columns[1].stack).toEqual([{ image: PNG, fit: [96, 54], alignment: 'center' }]);
    expect((d.content as unknown[]).length).toBe(5);
    expect(textes(piedDePage('landscape', 1, 1))).toEqual(['', 'A4 Paysage · Page 1 sur 1']);
  });

  it('tableau : en-tête bleu, zébrage une ligne sur deux, totaux, alignements et marges des styles', () => {
    let disposition = definirSurchargeCellule(dispositionParDefaut(), LIGNE_ENTETE, 'code_voyage', {
      v: 'top',
      pad: 'compact',
    });
    disposition = definirSurchargeCellule(disposition, 'ex-module1-2', 'destination', { h: 'right', v: 'bottom' });
    const r = requeteListe(m1, fiches1, structure, 'landscape', disposition, 'État — Voyages');
    const t = tableau(r);
    const [entete, l1, l2, l3, totaux] = t.table.body as Record<string, unknown>[][];
    expect(t.table.body).toHaveLength(5);
    expect(t.table.widths).toEqual(new Array(9).fill('*'));
    expect(entete[0]).toEqual({
      text: 'Code voyage',
      bold: true,
      fontSize: 8,
      color: '#FFFFFF',
      fillColor: '#1D3F91',
      alignment: 'center',
      margin: [0, 0, 0, 3],
    });
    expect(entete[1]).not.toHaveProperty('margin');
    expect([l1[0].fillColor, l2[0].fillColor, l3[0].fillColor]).toEqual([undefined, '#F8FAFC', undefined]);
    expect(l2[1]).toMatchObject({ text: 'Montréal, Canada', alignment: 'right', margin: [0, 5, 0, 0] });
    expect(l1[4]).toMatchObject({ text: '1 050 000 FCFA', alignment: 'right', fontSize: 8 });
    expect(totaux[0]).toEqual({
      text: 'TOTAL (3)',
      bold: true,
      fontSize: 8,
      fillColor: '#E4E7EC',
      alignment: 'center',
    });
    expect(totaux[4]).toMatchObject({ text: '3 550 000 FCFA', alignment: 'right' });
  });

  it('largeurs ignorées quand leur nombre diffère des en-têtes', () => {
    const r: RequeteDocument = { ...requeteFicheVierge(m1, structure, 'portrait'), largeursColonnes: ['50%', '50%'] };
    expect(tableau(r).table.widths).toEqual(new Array(8).fill('*'));
  });

  it('filets : cadre et ligne sous l’en-tête à 0,9 pt, le reste à 0,65 ; cadre plus sombre', () => {
    const layout = tableau(requeteFicheVierge(m1, structure, 'portrait')).layout as Record<
      string,
      (i: number, n: never) => unknown
    >;
    const n = noeud(13, 8);
    expect([0, 1, 2, 12, 13].map((i) => layout.hLineWidth(i, n))).toEqual([0.9, 0.9, 0.65, 0.65, 0.9]);
    expect([0, 1, 7, 8].map((i) => layout.vLineWidth(i, n))).toEqual([0.9, 0.65, 0.65, 0.9]);
    expect([0, 1, 13].map((i) => layout.hLineColor(i, n))).toEqual(['#64748B', '#94A3B8', '#64748B']);
    expect([0, 4, 8].map((i) => layout.vLineColor(i, n))).toEqual(['#64748B', '#94A3B8', '#64748B']);
    expect([layout.paddingLeft(0, n), layout.paddingTop(0, n)]).toEqual([4.5, 4.8]);
  });

  it.each([
    [
      'ville vide, sans images',
      { villeSignature: '  ' },
      ['Fait à ________, le 01/12/2026', 'Le Responsable', 'Signature et cachet'],
    ],
    [
      'signature et cachet apposés, signataire nommé',
      {
        signataireFonction: 'Directeur',
        signataireTitre: 'M.',
        signataireNom: 'Ngoma',
        apposerSignature: true,
        signatureDataUrl: PNG,
        apposerCachet: true,
        cachetDataUrl: PNG,
      },
      ['Fait à Brazzaville, le 01/12/2026', 'Directeur', '', '', 'Signature importée', 'M. Ngoma'],
    ],
    [
      'image présente mais non apposée',
      { signatureDataUrl: PNG, signataireNom: 'Ngoma' },
      ['Fait à Brazzaville, le 01/12/2026', 'Le Responsable', 'Signature et cachet', 'Ngoma'],
    ],
  ])('signature : %s', (_cas, champs, attendu) => {
    const r = requeteFiche(m1, fiches1[0], { ...structure, ...champs }, 'portrait', new Date(2026, 11, 1));
    const bloc = blocSignature(r) as unknown as Noeud;
    expect(bloc).toMatchObject({ margin: [0, 22, 0, 0], unbreakable: true });
    expect(bloc.columns[1]).toMatchObject({ width: 240, alignment: 'center' });
    expect(textes(bloc).slice(1)).toEqual(attendu);
    const images = JSON.stringify(bloc).match(/"fit":\[\d+,\d+\]/g) ?? [];
    expect(images).toEqual('apposerSignature' in champs ? ['"fit":[105,64]', '"fit":[72,72]'] : []);
  });
});

describe('statuts colorés', () => {
  it('the status cells of a list are coloured by meaning, the text kept', () => {
    const m2 = moduleParId('module2')!;
    const fiches = m2.exemples.map((e) => ({ ...e }));
    const r = requeteListe(m2, fiches, structure, 'portrait', dispositionParDefaut(), 'T');
    const rang = r.entetes.indexOf('État de la pièce');
    const cellules = (tableau(r).table.body as Record<string, unknown>[][]).slice(1).map((l) => l[rang]);
    expect(cellules.map((c) => [c.text, c.color])).toEqual([
      ['RDV confirmé', '#15803d'],
      ['Validé', '#15803d'],
      ['À réunir', '#b45309'],
    ]);
  });
});
