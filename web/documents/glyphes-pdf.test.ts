import { createRequire } from 'node:module';
import { describe, expect, it } from 'vitest';
import { estCouvertParPolice, preparerDefinitionPdf, textePourPdf } from './glyphes-pdf';
import { typographieFr } from '../core/typographie';

const NBSP = '\u00A0';

describe('PDF texts', () => {
  it.each([
    ['Brazzaville → Paris', 'Brazzaville -> Paris'],
    ['Visa ✓ reçu', 'Visa OK reçu'],
    ['☐ passeport ☑ photos', '[ ] passeport [x] photos'],
    ['Œuvre, cœur, 50 €, 6–12 °C…', 'Œuvre, cœur, 50 €, 6–12 °C…'],
    ['Bon voyage ✈️', 'Bon voyage avion'],
    ['Prévoir 🧳 valise', `Prévoir${NBSP}? valise`],
  ])('%s', (saisi, attendu) => {
    const resultat = textePourPdf(saisi);
    expect(resultat).toBe(attendu);
    for (const c of resultat) expect([c, estCouvertParPolice(c.codePointAt(0)!)]).toEqual([c, true]);
  });

  // The table above is checked against the font pdfmake really embeds.
  it('the coverage table matches the bundled Roboto', async () => {
    const require = createRequire(import.meta.url);
    const fontkit = require('@foliojs-fork/fontkit');
    const vfsModule = require('pdfmake/build/vfs_fonts.js');
    const vfs = vfsModule.pdfMake?.vfs ?? vfsModule.vfs ?? vfsModule;
    const absents: string[] = [];
    for (const fichier of ['Roboto-Regular.ttf', 'Roboto-Medium.ttf', 'Roboto-Italic.ttf']) {
      const police = fontkit.create(Buffer.from(vfs[fichier], 'base64'));
      const jeu = new Set<number>(police.characterSet);
      for (let code = 32; code < 0x2700; code++)
        if (estCouvertParPolice(code) && !jeu.has(code)) absents.push(`${fichier} U+${code.toString(16)}`);
    }
    expect(absents).toEqual([]);
  }, 30_000);

  it('walks the definition: drawn texts only, functions kept', () => {
    const layout = { hLineWidth: () => 1 };
    const definition = {
      pageSize: 'A4',
      content: [{ text: ['Étape → ', { text: 'Titre « fin »', bold: true }] }, { image: 'data:image/png;base64,→' }],
      footer: (page: number) => ({ text: `Page ${page} : fin →` }),
      layout,
    };
    const prepare = preparerDefinitionPdf(definition);
    expect(prepare.content[0]).toEqual({ text: ['Étape -> ', { text: `Titre «${NBSP}fin${NBSP}»`, bold: true }] });
    expect(prepare.content[1]).toEqual({ image: 'data:image/png;base64,→' });
    expect(prepare.footer(2)).toEqual({ text: `Page 2${NBSP}: fin ->` });
    expect(prepare.layout.hLineWidth).toBe(layout.hLineWidth);
    expect(definition.content[0]).toEqual({ text: ['Étape → ', { text: 'Titre « fin »', bold: true }] });
  });
});

describe('French typography', () => {
  it.each([
    ['a obtenu le titre « Voyageur averti »', `a obtenu le titre «${NBSP}Voyageur averti${NBSP}»`],
    ['«Voyageur»', `«${NBSP}Voyageur${NBSP}»`],
    ['Réf. : VIZ ; Attention ! Prêt ?', `Réf.${NBSP}: VIZ${NBSP}; Attention${NBSP}! Prêt${NBSP}?`],
    ['http://192.168.1.2:47820 à 09:30', 'http://192.168.1.2:47820 à 09:30'],
  ])('%s', (texte, attendu) => {
    expect(typographieFr(texte)).toBe(attendu);
  });
});
