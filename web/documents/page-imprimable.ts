// The printable page: a self-contained HTML document with A4 page rules built
// from a document request. Every inserted text is escaped.
import { texteSur } from '../core/catalogue/typage';
import { PADDING_CSS, type StyleCellule } from './disposition-tableau';
import { geometriePage, libelleCourtOrientation } from './orientation';
import { COULEURS_STATUT_IMPRESSION, couleurStatut } from '../core/catalogue/statuts';
import type { RequeteDocument } from './requete-document';

export function echapperHtml(texte: unknown): string {
  return texteSur(texte)
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;');
}

const estImage = (url: string | undefined): url is string => typeof url === 'string' && url.startsWith('data:image/');

function feuilleDeStyle(r: RequeteDocument): string {
  const orientation = r.orientation ?? 'portrait';
  const taille = orientation === 'landscape' ? 11 : 12;
  return [
    `@page{size:A4 ${orientation};margin:${geometriePage(orientation).margeCssMm}mm;}`,
    'body{font-family:Inter,Arial,sans-serif;color:#111318;background:#fff;margin:0;padding:0;-webkit-print-color-adjust:exact;print-color-adjust:exact;}',
    '.vuv{display:grid;grid-template-columns:1fr auto 1fr;gap:14px;align-items:center;padding-bottom:12px;border-bottom:2px solid #1D3F91;margin-bottom:16px}',
    '.org{font-weight:800;color:#1D3F91;font-size:15px}',
    '.meta{text-align:right;font-size:11.5px;color:#334155;white-space:pre-line}',
    'h1{text-align:center;font-size:16px;text-transform:uppercase;margin:0 0 14px}',
    `table{width:100%;border-collapse:collapse;border:1pt solid #64748B;font-size:${taille}px;table-layout:auto}`,
    'thead{display:table-header-group;}',
    'tr{page-break-inside:avoid;break-inside:avoid;}',
    'thead th{background:#1D3F91;color:#fff;padding:6px 7px;border:0.75pt solid #93A8D8;overflow-wrap:break-word;word-break:normal}',
    // A cell may hold several lines (an amount in another currency, then its rate).
    'tbody td{padding:6px 7px;border:0.75pt solid #94A3B8;overflow-wrap:break-word;word-break:normal;white-space:pre-line}',
    'tbody tr:nth-child(even) td{background:#F8FAFC}',
    'tr.tot td{background:#E4E7EC}',
    '.sign{margin-top:24px;margin-left:auto;width:270px;text-align:center;font-size:12px;page-break-inside:avoid;break-inside:avoid}',
    '.ftr{margin-top:20px;padding-top:8px;border-top:1px solid #CBD5E1;display:flex;justify-content:space-between;font-size:10.5px;color:#5A6070}',
  ].join('\n');
}

/** Inline alignment and padding of a cell: its own style, else the column's alignment and the density. */
export function styleCelluleCss(r: RequeteDocument, style: StyleCellule | undefined, colonne: number): string {
  const h = style?.h ?? r.alignements?.[colonne] ?? 'left';
  const v = style?.v ?? 'middle';
  const padding = PADDING_CSS[style?.pad ?? r.densiteTableau ?? 'normal'];
  return `text-align:${h};vertical-align:${v};padding:${padding}`;
}

function entete(r: RequeteDocument): string {
  const s = r.structure;
  const logo =
    s.afficherLogo && estImage(s.logoDataUrl)
      ? `<img src="${echapperHtml(s.logoDataUrl)}" alt="Logo" style="max-height:54px;max-width:110px;object-fit:contain">`
      : '';
  const meta = [s.mentionsDroite, r.reference ? `Réf. : ${r.reference}` : '', `Date : ${r.dateDocument}`]
    .filter((ligne) => ligne && ligne.trim() !== '')
    .join('\n');
  return `<div class="vuv"><div class="org">${echapperHtml(s.nomOrganisme)}</div><div>${logo}</div><div class="meta">${echapperHtml(meta)}</div></div>`;
}

/** A status cell's colour by meaning, as in the PDF. */
function couleurCellule(r: RequeteDocument, i: number, texte: string): string {
  if (!r.colonnesStatut?.includes(i) || texte.trim() === '') return '';
  return `;color:${COULEURS_STATUT_IMPRESSION[couleurStatut(texte) ?? 'bleu']};font-weight:700`;
}

function tableau(r: RequeteDocument): string {
  const entetes = r.entetes
    .map((texte, i) => `<th style="${styleCelluleCss(r, r.alignementsEntetes?.[i], i)}">${echapperHtml(texte)}</th>`)
    .join('');
  const lignes = r.lignes
    .map(
      (ligne, rang) =>
        `<tr>${ligne
          .map(
            (texte, i) =>
              `<td style="${styleCelluleCss(r, r.alignementsCellules?.[rang]?.[i], i)}${couleurCellule(r, i, texte)}">${echapperHtml(texte)}</td>`,
          )
          .join('')}</tr>`,
    )
    .join('\n');
  const padding = PADDING_CSS[r.densiteTableau ?? 'normal'];
  const totaux =
    r.ligneTotaux && r.ligneTotaux.length > 0
      ? `\n<tr class="tot">${r.ligneTotaux
          .map(
            (texte, i) =>
              `<td style="text-align:${r.alignements?.[i] ?? 'left'};vertical-align:middle;padding:${padding}"><strong>${echapperHtml(texte)}</strong></td>`,
          )
          .join('')}</tr>`
      : '';
  return `<table><thead><tr>${entetes}</tr></thead><tbody>\n${lignes}${totaux}\n</tbody></table>`;
}

function signature(r: RequeteDocument): string {
  const s = r.structure;
  const ville = s.villeSignature?.trim() || '________';
  const images: string[] = [];
  if (s.apposerSignature && estImage(s.signatureDataUrl)) {
    images.push(
      `<img src="${echapperHtml(s.signatureDataUrl)}" alt="Signature" style="max-height:66px;max-width:130px;object-fit:contain">`,
    );
  }
  if (s.apposerCachet && estImage(s.cachetDataUrl)) {
    images.push(
      `<img src="${echapperHtml(s.cachetDataUrl)}" alt="Cachet" style="max-height:76px;max-width:76px;object-fit:contain">`,
    );
  }
  const milieu =
    images.length > 0
      ? `<div style="display:flex;justify-content:center;align-items:center;gap:12px;margin:8px 0">${images.join('')}</div>` +
        '<div style="font-size:10px;color:#64748B;font-style:italic">Signature importée</div>'
      : '<div style="font-size:11px;color:#5A6070;margin:26px 0 34px">Signature et cachet</div>';
  const nom = [s.signataireTitre, s.signataireNom].filter((p) => p && p.trim() !== '').join(' ');
  return (
    '<div class="sign">' +
    `<div>Fait à ${echapperHtml(ville)}, le ${echapperHtml(r.dateDocument)}</div>` +
    `<div style="font-weight:bold;margin-top:4px">${echapperHtml(s.signataireFonction?.trim() || 'Le Responsable')}</div>` +
    milieu +
    (nom ? `<div style="font-weight:800;color:#1D3F91;margin-top:6px">${echapperHtml(nom)}</div>` : '') +
    '</div>'
  );
}

export function construirePageImprimable(r: RequeteDocument): string {
  const orientation = r.orientation ?? 'portrait';
  return [
    '<!doctype html>',
    '<html lang="fr"><head><meta charset="utf-8">',
    `<title>${echapperHtml(r.titre)}</title>`,
    `<style>\n${feuilleDeStyle(r)}\n</style>`,
    '</head><body>',
    '<div style="height:5px;background:linear-gradient(90deg,#1D3F91 0%,#1D3F91 74%,#E8A808 74%,#E8A808 100%);margin-bottom:10px"></div>',
    entete(r),
    `<h1>${echapperHtml(r.titre)}</h1>`,
    tableau(r),
    r.signable ? signature(r) : '',
    `<div class="ftr"><span></span><span>${libelleCourtOrientation(orientation)} · Page 1 / 1</span></div>`,
    '</body></html>',
  ].join('\n');
}
