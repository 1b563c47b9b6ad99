// The pdfmake document definition of a document request: coloured band,
// organisation header, rules, title, table with a repeated header row, optional
// signature block and a page footer. Pure data (plus the table's line
// functions), so that it is tested without rendering.
import type {
  Content,
  ContentTable,
  CustomTableLayout,
  Margins,
  TableCell,
  TDocumentDefinitions,
} from 'pdfmake/interfaces';
import { PADDING_PDF, type AlignementV, type Densite, type StyleCellule } from './disposition-tableau';
import { geometriePage, libelleCourtOrientation, type Orientation } from './orientation';
import type { RequeteDocument } from './requete-document';
import { COULEURS_STATUT_IMPRESSION, couleurStatut } from '../core/catalogue/statuts';

export const COULEURS = {
  bleu: '#1D3F91',
  or: '#E8A808',
  texte: '#111318',
  zebre: '#F8FAFC',
  totaux: '#E4E7EC',
  ligneExterieure: '#64748B',
  ligneInterieure: '#94A3B8',
  meta: '#334155',
  signature: '#475569',
  pied: '#5A6070',
  noteSignature: '#64748B',
  blanc: '#FFFFFF',
} as const;

/** Bottom page margin: room for the footer. */
const MARGE_BAS_PT = 42;
const LARGEUR_SIGNATURE_PT = 240;
const VILLE_VIDE = '________';

/** Table font size: smaller when many columns share the width. */
export function taillePoliceTableau(orientation: Orientation, colonnes: number): number {
  const n = Math.max(1, colonnes);
  if (orientation === 'landscape') return n >= 8 ? 8 : 8.5;
  return n >= 6 ? 8.2 : 9;
}

/** Cell paddings from the global density; portrait is a little tighter sideways. */
export function paddingsTableau(orientation: Orientation, densite: Densite = 'normal'): { h: number; v: number } {
  const { h, v } = PADDING_PDF[densite] ?? PADDING_PDF.normal;
  return { h: orientation === 'landscape' ? h : Math.max(3.5, h - 0.5), v };
}

/**
 * pdfmake cells have no vertical alignment: it is drawn with margins (left, top, right, bottom)
 * from the cell's own density. Undefined means no margin.
 */
export function margesVerticales(v: AlignementV, pad: Densite): Margins | undefined {
  const c = pad === 'confort' ? 4 : pad === 'compact' ? 1.5 : 2.5;
  if (v === 'top') return [0, 0, 0, 2 * c];
  if (v === 'bottom') return [0, 2 * c, 0, 0];
  if (v === 'middle' && pad === 'confort') return [0, c, 0, c];
  return undefined;
}

function avecMarges(cellule: Record<string, unknown>, style: StyleCellule | undefined): TableCell {
  const marges = style ? margesVerticales(style.v, style.pad) : undefined;
  return (marges ? { ...cellule, margin: marges } : cellule) as TableCell;
}

const lignesNonVides = (parties: readonly (string | undefined)[]) =>
  parties.filter((p): p is string => typeof p === 'string' && p.trim() !== '').join('\n');

/** pdfmake's types reject some valid shapes (column widths on stacks); the definition is checked by tests. */
const bloc = (contenu: object) => contenu as Content;

const estImage = (url: string | undefined): url is string => typeof url === 'string' && url.startsWith('data:image/');

export function bande(largeur: number): Content {
  const bleu = Math.round(largeur * 0.74);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
      { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 5, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 10],
  };
}

export function entete(r: RequeteDocument): Content {
  const s = r.structure;
  const logo =
    s.afficherLogo && estImage(s.logoDataUrl) ? [{ image: s.logoDataUrl, fit: [96, 54], alignment: 'center' }] : [];
  return {
    columns: [
      {
        width: '*',
        text: lignesNonVides([s.nomOrganisme, ...(s.niveaux ?? [])]),
        fontSize: 9.5,
        bold: true,
        color: COULEURS.bleu,
        alignment: 'left',
      },
      { width: 108, stack: logo },
      {
        width: '*',
        text: lignesNonVides([
          s.mentionsDroite,
          r.reference ? `Réf. : ${r.reference}` : undefined,
          `Date : ${r.dateDocument}`,
        ]),
        fontSize: 8.5,
        color: COULEURS.meta,
        alignment: 'right',
      },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 10],
  } as Content;
}

export function filets(largeur: number): Content {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.5, lineColor: COULEURS.bleu },
      { type: 'line', x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.8, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

/** Rules: outer frame and the rule under the header row 0.9 pt, the rest 0.65 pt; frame darker. */
export function dispositionLignes(orientation: Orientation, densite: Densite | undefined): CustomTableLayout {
  const p = paddingsTableau(orientation, densite);
  return {
    hLineWidth: (i, node) => (i === 0 || i === 1 || i === node.table.body.length ? 0.9 : 0.65),
    vLineWidth: (i, node) => (i === 0 || i === (node.table.widths?.length ?? 0) ? 0.9 : 0.65),
    hLineColor: (i, node) =>
      i === 0 || i === node.table.body.length ? COULEURS.ligneExterieure : COULEURS.ligneInterieure,
    vLineColor: (i, node) =>
      i === 0 || i === (node.table.widths?.length ?? 0) ? COULEURS.ligneExterieure : COULEURS.ligneInterieure,
    paddingLeft: () => p.h,
    paddingRight: () => p.h,
    paddingTop: () => p.v,
    paddingBottom: () => p.v,
  };
}

/** Roboto's advance widths, in em, by kind of character: a bound a little above the real glyphs. */
function largeurCaractereEm(c: string): number {
  if (/[0-9]/.test(c)) return 0.57;
  if (/[MWmw@]/.test(c)) return 0.9;
  if (/[\p{Lu}]/u.test(c)) return 0.68;
  if (/[\p{Ll}]/u.test(c)) return 0.56;
  if (/[-.,:;/'|!()[\]]/.test(c)) return 0.34;
  return 0.62;
}

/** Below this size a cell's text is no longer read comfortably on paper: a longer word then wraps. */
const TAILLE_MIN_SANS_COUPURE = 6.5;

/**
 * pdfmake breaks a word longer than its column inside the word ("SAN-2026-314 / 0"). A cell whose longest
 * word (a reference has no space) would not fit at the table's size gets a smaller size instead.
 */
export function tailleSansCoupure(texte: string, largeurPt: number | null, taille: number): number {
  if (largeurPt === null || largeurPt <= 0) return taille;
  let plusLarge = 0;
  for (const mot of texte.split(/\s+/)) {
    let em = 0;
    for (const c of mot) em += largeurCaractereEm(c);
    plusLarge = Math.max(plusLarge, em);
  }
  if (plusLarge * taille <= largeurPt) return taille;
  return Math.max(TAILLE_MIN_SANS_COUPURE, Math.floor((largeurPt / plusLarge) * 10) / 10);
}

/** The room for text in each column, in points; null for a column whose width pdfmake decides ("*"). */
function largeursUtiles(widths: readonly (string | number)[], orientation: Orientation, densite?: Densite) {
  const utile = geometriePage(orientation).largeurUtilePt;
  const marge = 2 * paddingsTableau(orientation, densite).h;
  return widths.map((w) => {
    if (typeof w === 'number') return w - marge;
    const pourcent = /^(\d+(?:\.\d+)?)%$/.exec(w);
    return pourcent ? (utile * Number(pourcent[1])) / 100 - marge : null;
  });
}

export function tableau(r: RequeteDocument): ContentTable {
  const orientation = r.orientation ?? 'portrait';
  const n = r.entetes.length;
  const f = taillePoliceTableau(orientation, n);
  const widths =
    r.largeursColonnes && r.largeursColonnes.length === n ? [...r.largeursColonnes] : r.entetes.map(() => '*');
  const place = largeursUtiles(widths, orientation, r.densiteTableau);
  const alignement = (i: number) => r.alignements?.[i] ?? 'left';
  const ligneEntete = r.entetes.map((texte, i) => {
    const style = r.alignementsEntetes?.[i];
    return avecMarges(
      {
        text: texte,
        bold: true,
        fontSize: f,
        color: COULEURS.blanc,
        fillColor: COULEURS.bleu,
        alignment: style?.h ?? alignement(i),
      },
      style,
    );
  });
  const corps = r.lignes.map((ligne, rang) =>
    ligne.map((texte, i) => {
      const style = r.alignementsCellules?.[rang]?.[i];
      const cellule: Record<string, unknown> = {
        text: texte,
        fontSize: tailleSansCoupure(texte, place[i] ?? null, f),
        alignment: style?.h ?? alignement(i),
      };
      if (rang % 2 === 1) cellule.fillColor = COULEURS.zebre;
      if (r.colonnesStatut?.includes(i) && texte.trim() !== '') {
        // The status reads by its colour too, with the same meaning as on screen.
        cellule.color = COULEURS_STATUT_IMPRESSION[couleurStatut(texte) ?? 'bleu'];
        cellule.bold = true;
      }
      return avecMarges(cellule, style);
    }),
  );
  const body: TableCell[][] = [ligneEntete, ...corps];
  if (r.ligneTotaux && r.ligneTotaux.length > 0) {
    body.push(
      r.ligneTotaux.map((texte, i) => ({
        text: texte,
        bold: true,
        fontSize: f,
        fillColor: COULEURS.totaux,
        alignment: alignement(i),
      })),
    );
  }
  return {
    table: { headerRows: 1, dontBreakRows: true, widths, body },
    layout: dispositionLignes(orientation, r.densiteTableau),
  };
}

export function blocSignature(r: RequeteDocument): Content {
  const s = r.structure;
  const signature = s.apposerSignature && estImage(s.signatureDataUrl) ? s.signatureDataUrl : undefined;
  const cachet = s.apposerCachet && estImage(s.cachetDataUrl) ? s.cachetDataUrl : undefined;
  const pile: Content[] = [
    {
      text: `Fait à ${s.villeSignature?.trim() || VILLE_VIDE}, le ${r.dateDocument}`,
      fontSize: 8.5,
      color: COULEURS.signature,
      margin: [0, 0, 0, 5],
    },
    { text: s.signataireFonction?.trim() || 'Le Responsable', fontSize: 10, bold: true, margin: [0, 0, 0, 8] },
  ];
  if (signature || cachet) {
    const images: Record<string, unknown>[] = [];
    if (signature) images.push({ width: 'auto', stack: [{ image: signature, fit: [105, 64], alignment: 'center' }] });
    if (cachet) images.push({ width: 'auto', stack: [{ image: cachet, fit: [72, 72], alignment: 'center' }] });
    pile.push(
      bloc({
        columns: [{ width: '*', text: '' }, ...images, { width: '*', text: '' }],
        columnGap: 8,
        margin: [0, 2, 0, 6],
      }),
    );
    pile.push({
      text: 'Signature importée',
      fontSize: 7,
      italics: true,
      color: COULEURS.noteSignature,
      margin: [0, 0, 0, 4],
    });
  } else {
    pile.push({ text: 'Signature et cachet', fontSize: 8, color: COULEURS.pied, margin: [0, 18, 0, 32] });
  }
  const nom = [s.signataireTitre, s.signataireNom].filter((p) => p && p.trim() !== '').join(' ');
  if (nom) pile.push({ text: nom, fontSize: 10, bold: true, color: COULEURS.bleu });
  return {
    columns: [
      { width: '*', text: '' },
      { width: LARGEUR_SIGNATURE_PT, stack: pile, alignment: 'center' },
    ],
    margin: [0, 22, 0, 0],
    unbreakable: true,
  } as Content;
}

/** "A4 Portrait · Page 1 sur 3", on the right of every page. */
export function piedDePage(orientation: Orientation, page: number, pages: number): Content {
  return {
    columns: [
      { width: '*', text: '' },
      {
        width: 'auto',
        text: `${libelleCourtOrientation(orientation)} · Page ${page} sur ${pages}`,
        alignment: 'right',
      },
    ],
    margin: [28, 8, 28, 16],
    fontSize: 7.5,
    color: COULEURS.pied,
  } as Content;
}

export function construireDefinition(r: RequeteDocument): TDocumentDefinitions {
  const orientation = r.orientation ?? 'portrait';
  const g = geometriePage(orientation);
  const contenu: Content[] = [
    bande(g.largeurUtilePt),
    entete(r),
    filets(g.largeurUtilePt),
    { text: r.titre.toUpperCase(), style: 'titre', alignment: 'center', margin: [0, 0, 0, 12] },
    tableau(r),
  ];
  if (r.signable) contenu.push(blocSignature(r));
  return {
    info: { title: r.titre },
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [g.margePt, g.margePt, g.margePt, MARGE_BAS_PT],
    defaultStyle: { font: 'Roboto', fontSize: g.taillePolicePt, color: COULEURS.texte },
    styles: { titre: { fontSize: 13.5, bold: true, color: COULEURS.texte } },
    content: contenu,
    footer: (page: number, pages: number) => piedDePage(orientation, page, pages),
  };
}
