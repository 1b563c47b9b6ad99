// The pdfmake definition of the "Dossier consulaire": one A4 portrait document with the
// organisation's header, the trip, the pieces as a checklist by holder (a ticked box for a validated
// piece), what is missing and the signature block. Pure data, built in the PDF worker.
import type { Content, TDocumentDefinitions } from 'pdfmake/interfaces';
import { bande, blocSignature, COULEURS, entete, filets, piedDePage } from '../documents/pdf-definition';
import { geometriePage } from '../documents/orientation';
import type { RequeteDocument } from '../documents/requete-document';
import type { DossierConsulaire, PieceDossier } from './dossier-consulaire';

const COTE_CASE = 9;
const TIRET = '—';

function caseACocher(cochee: boolean): Content {
  const trait = {
    type: 'rect',
    x: 0,
    y: 1,
    w: COTE_CASE,
    h: COTE_CASE,
    lineWidth: 0.8,
    lineColor: COULEURS.texte,
  } as const;
  const coche = {
    type: 'polyline',
    points: [
      { x: 1.8, y: 5.6 },
      { x: 3.8, y: 8 },
      { x: 7.6, y: 2.6 },
    ],
    lineWidth: 1.3,
    lineColor: COULEURS.bleu,
  } as const;
  return { canvas: cochee ? [trait, coche] : [trait], width: COTE_CASE + 2 } as Content;
}

function ligneInfo(libelle: string, valeur: string): Content[] {
  return [{ text: libelle, bold: true, color: COULEURS.meta }, { text: valeur || TIRET }];
}

const COLONNES = 6;
/** Reasons kept on the signature's page when the list is long; a short list moves whole with it. */
const MANQUES_AVEC_SIGNATURE = 3;
const MANQUES_D_UN_BLOC = 12;

// One line per piece, the desk in a column of its own: a family's file of a dozen pieces and its
// signature then fit on one page.
function lignePiece(p: PieceDossier): Content[] {
  return [
    caseACocher(p.validee),
    { text: p.type, bold: true },
    { text: p.organisme || TIRET, fontSize: 8, color: COULEURS.meta },
    { text: p.dateRdv || TIRET },
    { text: p.validite || TIRET },
    { text: p.statut || TIRET, bold: p.validee, color: p.validee ? '#15803d' : '#b45309' },
  ] as Content[];
}

/** A holder's heading across the table, before his pieces. */
function ligneTitulaire(titulaire: string): Content[] {
  return [
    {
      text: titulaire || 'Tout le voyage',
      colSpan: COLONNES,
      bold: true,
      color: COULEURS.bleu,
      fillColor: '#eef2f8',
      margin: [2, 1, 0, 1],
    },
    ...Array.from({ length: COLONNES - 1 }, () => ({ text: '' })),
  ] as Content[];
}

/** The pieces in their order (by holder, then type), a heading before each holder's when any is named. */
function lignesPieces(pieces: readonly PieceDossier[]): Content[][] {
  const parTitulaire = pieces.some((p) => p.titulaire !== '');
  const lignes: Content[][] = [];
  pieces.forEach((p, i) => {
    if (parTitulaire && (i === 0 || pieces[i - 1].titulaire !== p.titulaire)) lignes.push(ligneTitulaire(p.titulaire));
    lignes.push(lignePiece(p));
  });
  return lignes;
}

/**
 * What is missing, then the signature, kept together: the signature goes to the next page only with
 * the end of the list, never alone. A long list leaves its first reasons where they fall.
 */
function finDuDossier(manques: readonly string[], signature: Content): Content[] {
  const titre: Content = {
    text: 'Ce qui manque',
    bold: true,
    fontSize: 11,
    color: COULEURS.bleu,
    margin: [0, 0, 0, 6],
  };
  if (manques.length === 0)
    return [
      { stack: [titre, { text: 'Rien : le dossier est prêt.', margin: [0, 0, 0, 6] }, signature], unbreakable: true },
    ];
  if (manques.length <= MANQUES_D_UN_BLOC)
    return [{ stack: [titre, { ul: [...manques], margin: [0, 0, 0, 6] }, signature], unbreakable: true }];
  const coupe = manques.length - MANQUES_AVEC_SIGNATURE;
  return [
    titre,
    { ul: manques.slice(0, coupe) },
    { stack: [{ ul: manques.slice(coupe), margin: [0, 0, 0, 6] }, signature], unbreakable: true },
  ];
}

/** The kind under which a "Dossier consulaire" is asked of the PDF worker. */
export const GENRE_DOSSIER = 'dossier-consulaire';

/** The worker's builder for a "Dossier consulaire" request. */
export const constructeurDossier = (donnees: unknown) => definitionDossierConsulaire(donnees as DossierConsulaire);

export function definitionDossierConsulaire(d: DossierConsulaire): TDocumentDefinitions {
  const g = geometriePage('portrait');
  // The organisation's header and signature read these fields of a document request.
  const requete = { structure: d.structure, reference: d.reference, dateDocument: d.dateDocument } as RequeteDocument;
  const entetes = ['', 'Pièce', 'Ambassade / guichet', 'RDV / dépôt', 'Fin validité', 'État'];
  const titre = d.titulaire ? `Dossier consulaire — ${d.titulaire}` : 'Dossier consulaire';
  const contenu: Content[] = [
    bande(g.largeurUtilePt),
    entete(requete),
    filets(g.largeurUtilePt),
    { text: titre.toUpperCase(), style: 'titre', alignment: 'center', margin: [0, 0, 0, 4] },
    {
      text: d.etat,
      alignment: 'center',
      bold: true,
      color: d.manques.length === 0 ? '#15803d' : '#b45309',
      margin: [0, 0, 0, 12],
    },
    {
      table: {
        widths: [110, '*'],
        body: [
          ligneInfo(d.titulaire ? 'Titulaire' : d.nombreVoyageurs > 1 ? 'Voyageurs' : 'Voyageur', d.voyageurs),
          ligneInfo('Destination', d.destination),
          ligneInfo('Motif du séjour', d.motif),
          ligneInfo('Dates du voyage', `Du ${d.dateDepart || TIRET} au ${d.dateRetour || TIRET}`),
          ligneInfo('Rendez-vous', d.rendezVous),
          ligneInfo('Ambassade / Guichet', d.organisme),
        ],
      },
      layout: 'noBorders',
      margin: [0, 0, 0, 12],
    },
    { text: 'Pièces du dossier', bold: true, fontSize: 11, color: COULEURS.bleu, margin: [0, 0, 0, 6] },
    d.pieces.length === 0
      ? { text: 'Aucune pièce enregistrée pour ce voyage.', italics: true, margin: [0, 0, 0, 10] }
      : {
          table: {
            headerRows: 1,
            dontBreakRows: true,
            widths: [COTE_CASE + 2, '*', 110, 58, 58, 66],
            body: [
              entetes.map((t) => ({ text: t, bold: true, fontSize: 8.5, color: COULEURS.meta })),
              ...lignesPieces(d.pieces),
            ],
          },
          layout: 'lightHorizontalLines',
          margin: [0, 0, 0, 12],
        },
    ...finDuDossier(d.manques, blocSignature(requete)),
  ];
  return {
    info: { title: titre },
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: [g.margePt, g.margePt, g.margePt, 48],
    defaultStyle: { font: 'Roboto', fontSize: g.taillePolicePt, color: COULEURS.texte },
    styles: { titre: { fontSize: 13.5, bold: true, color: COULEURS.texte } },
    content: contenu,
    footer: (page: number, pages: number) => piedDePage('portrait', page, pages),
  };
}
