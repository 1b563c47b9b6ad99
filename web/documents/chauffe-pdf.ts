// A small document the PDF worker lays out once, ahead of any request, when a
// screen that exports PDFs is idle. The first layout of a run costs about three
// later ones (pdfmake's code compiled on first use, each font face parsed, the
// PNG and compression paths), so it uses what the record sheets, lists and
// titles use: the four faces, columns, rules, a table with a layout and
// filled header, a PNG with transparency and a footer function.
import type { TDocumentDefinitions } from 'pdfmake/interfaces';

/** A 1 × 1 PNG with an alpha channel, as a logo or a stamp is. */
const PNG_TRANSPARENT =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGOQ9+v5DwADggH5wqsXHAAAAABJRU5ErkJggg==';

export function definitionChauffe(): TDocumentDefinitions {
  return {
    pageSize: 'A4',
    info: { title: 'Préparation' },
    content: [
      {
        columns: [
          { width: 'auto', stack: [{ image: PNG_TRANSPARENT, fit: [12, 12] }] },
          {
            width: '*',
            stack: [
              { text: 'Préparation', bold: true },
              { text: 'Écran « documents »', italics: true },
            ],
          },
          { width: 'auto', text: '01/01/2026', bold: true, italics: true, alignment: 'right' },
        ],
      },
      { canvas: [{ type: 'line', x1: 0, y1: 2, x2: 100, y2: 2, lineWidth: 0.9 }] },
      {
        table: {
          headerRows: 1,
          dontBreakRows: true,
          widths: ['auto', '*'],
          body: [
            [
              { text: 'Champ', bold: true, fillColor: '#1f4e79', color: '#ffffff' },
              { text: 'Valeur', bold: true, fillColor: '#1f4e79', color: '#ffffff' },
            ],
            ['Nom', { text: 'Traoré', alignment: 'right' }],
          ],
        },
        layout: {
          hLineWidth: () => 0.65,
          vLineWidth: () => 0.65,
          hLineColor: () => '#8899aa',
          vLineColor: () => '#8899aa',
        },
      },
    ],
    footer: (page: number, pages: number) => ({ text: `${page} / ${pages}`, fontSize: 7, alignment: 'center' }),
    defaultStyle: { fontSize: 9 },
  };
}
