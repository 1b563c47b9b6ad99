// The pdfmake definition of a training title (certificate or diploma): one A4
// portrait page with the maker's band and header, the title, the learner, the
// sentence, a summary table, the signature block and a footer. Pure data, so
// that it is tested without rendering.
import type { Column, Content, TDocumentDefinitions } from 'pdfmake/interfaces';
import { COULEURS } from '../documents/pdf-definition';
import { IDENTITE_EDITEUR } from './editeur';
import { intituleTitre, lignesTableauTitre, phrasePdf, type Titre } from './titre';

/** The maker's images as data URLs (PNG or JPEG); a missing one leaves its place empty. */
export interface ImagesTitre {
  logo?: string;
  signature?: string;
  cachet?: string;
}

const LARGEUR_UTILE_PT = 523;
const BANDE_BLEUE_PT = 390;
const LARGEUR_SIGNATURE_PT = 270;
const COULEUR_SLOGAN = '#475569';
const COULEUR_DISCRET = '#5A6070';

const estImage = (url: string | undefined): url is string =>
  typeof url === 'string' && /^data:image\/(png|jpe?g);base64,/i.test(url);

function bande(): Content {
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: BANDE_BLEUE_PT, h: 8, color: COULEURS.bleu },
      { type: 'rect', x: BANDE_BLEUE_PT, y: 0, w: LARGEUR_UTILE_PT - BANDE_BLEUE_PT, h: 8, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 16],
  };
}

function entete(t: Titre, images: ImagesTitre): Content {
  const e = IDENTITE_EDITEUR;
  return {
    columns: [
      {
        width: '*',
        stack: [
          { text: e.nom, bold: true, fontSize: 16, color: COULEURS.bleu },
          { text: e.slogan, italics: true, fontSize: 8.5, color: COULEUR_SLOGAN },
          ...(e.contact
            ? [
                {
                  text: `WhatsApp officiel : ${e.contact}`,
                  fontSize: 8.5,
                  color: COULEURS.meta,
                  margin: [0, 3, 0, 0] as [number, number, number, number],
                },
              ]
            : []),
        ],
      },
      { width: 130, stack: estImage(images.logo) ? [{ image: images.logo, fit: [120, 60], alignment: 'center' }] : [] },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: `Réf. : ${t.reference}`, bold: true, fontSize: 9 },
          { text: `Réussite : ${t.dateReussite}`, fontSize: 8.5, color: COULEURS.meta },
          { text: `Délivré le : ${t.dateDelivrance}`, fontSize: 8.5, color: COULEURS.meta },
        ],
      },
    ],
    margin: [0, 0, 0, 14],
  } as Content;
}

function filets(): Content {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: LARGEUR_UTILE_PT, y2: 0, lineWidth: 1.8, lineColor: COULEURS.bleu },
      { type: 'line', x1: 0, y1: 3, x2: LARGEUR_UTILE_PT, y2: 3, lineWidth: 0.9, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 26],
  };
}

function tableauRecapitulatif(t: Titre): Content {
  return {
    table: {
      widths: ['*', '*'],
      body: lignesTableauTitre(t).map(([libelle, valeur]) => [
        { text: libelle, bold: true, fillColor: COULEURS.zebre },
        { text: valeur },
      ]),
    },
    layout: {
      hLineWidth: () => 0.75,
      vLineWidth: () => 0.75,
      hLineColor: () => COULEURS.ligneInterieure,
      vLineColor: () => COULEURS.ligneInterieure,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 6,
      paddingBottom: () => 6,
    },
    margin: [24, 0, 24, 28],
  };
}

function blocSignature(t: Titre, images: ImagesTitre): Content {
  const e = IDENTITE_EDITEUR;
  const visuels: Column[] = [];
  if (estImage(images.signature)) visuels.push({ width: 'auto', stack: [{ image: images.signature, fit: [118, 76] }] });
  if (estImage(images.cachet)) visuels.push({ width: 'auto', stack: [{ image: images.cachet, fit: [94, 94] }] });
  const pile: Content[] = [
    {
      text: `Fait à ${e.villeSignature}, le ${t.dateDelivrance}`,
      fontSize: 9,
      color: COULEURS.signature,
      margin: [0, 0, 0, 4],
    },
    { text: `POUR ${e.nom}`, bold: true, fontSize: 8.5, color: COULEURS.bleu },
    { text: e.signataireTitre, bold: true, fontSize: 12, margin: [0, 2, 0, 8] },
    {
      columns: [{ width: '*', text: '' }, ...visuels, { width: '*', text: '' }],
      columnGap: 10,
      margin: [0, 0, 0, 8],
    } as Content,
    {
      canvas: [{ type: 'line', x1: 20, y1: 0, x2: 250, y2: 0, lineWidth: 1.2, lineColor: COULEURS.or }],
      margin: [0, 0, 0, 6],
    },
    { text: e.signataireNom, bold: true, fontSize: 11.5, color: COULEURS.bleu },
  ];
  return {
    columns: [
      { width: '*', text: '' },
      { width: LARGEUR_SIGNATURE_PT, stack: pile, alignment: 'center' },
    ],
    unbreakable: true,
  } as Content;
}

/** Footer: the maker on the left, the reference and page on the right. */
export function piedTitre(t: Titre, page: number, pages: number): Content {
  const e = IDENTITE_EDITEUR;
  return {
    columns: [
      { width: '*', text: `${e.nom} — ${e.slogan}${e.contact ? ` · ${e.contact}` : ''}` },
      { width: 'auto', text: `Réf. ${t.reference} · Page ${page} / ${pages}`, alignment: 'right' },
    ],
    margin: [36, 8, 36, 14],
    fontSize: 7.5,
    color: COULEUR_DISCRET,
  } as Content;
}

export function definitionTitre(t: Titre, images: ImagesTitre = {}): TDocumentDefinitions {
  return {
    info: { title: `${intituleTitre(t.genre)} — ${t.reference}`, author: IDENTITE_EDITEUR.nom },
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: [36, 32, 36, 40],
    defaultStyle: { font: 'Roboto', fontSize: 10, color: COULEURS.texte },
    content: [
      bande(),
      entete(t, images),
      filets(),
      {
        text: intituleTitre(t.genre),
        bold: true,
        fontSize: 17,
        color: COULEURS.bleu,
        alignment: 'center',
        margin: [0, 0, 0, 14],
      },
      { text: 'Décerné à', fontSize: 11, color: COULEUR_DISCRET, alignment: 'center', margin: [0, 0, 0, 6] },
      { text: t.apprenant, bold: true, fontSize: 20, alignment: 'center', margin: [0, 0, 0, 18] },
      { text: phrasePdf(t), fontSize: 11.5, lineHeight: 1.5, alignment: 'center', margin: [24, 0, 24, 24] },
      tableauRecapitulatif(t),
      blocSignature(t, images),
    ],
    footer: (page: number, pages: number) => piedTitre(t, page, pages),
  };
}

/** The kind under which titles are asked of the PDF worker. */
export const GENRE_TITRE = 'titre';

export interface DonneesTitrePdf {
  titre: Titre;
  images: ImagesTitre;
}

/** The worker's builder for a title request. */
export function constructeurTitre(donnees: unknown): TDocumentDefinitions {
  const { titre, images } = donnees as DonneesTitrePdf;
  return definitionTitre(titre, images);
}
