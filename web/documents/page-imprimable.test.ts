import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import { definirSurchargeCellule, dispositionParDefaut } from './disposition-tableau';
import { construirePageImprimable, echapperHtml } from './page-imprimable';
import { requeteFicheVierge, requeteListe } from './requete-document';

const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
const m1 = moduleParId('module1')!;
const fiches = m1.exemples.map((e, i) => calculerChamps(m1, { ...e, id: `ex-${i + 1}` }));

describe('page imprimable', () => {
  it('échappe & < > " partout où un texte est inséré', () => {
    expect(echapperHtml('a<b & "c">')).toBe('a&lt;b &amp; &quot;c&quot;&gt;');
    const html = construirePageImprimable({
      ...requeteFicheVierge(m1, { ...structure, nomOrganisme: 'A&B <Org>' }, 'portrait'),
      titre: 'Titre <script>alert(1)</script> & co',
      lignes: [['<b>gras</b>']],
    });
    expect(html).toContain('<title>Titre &lt;script&gt;alert(1)&lt;/script&gt; &amp; co</title>');
    expect(html).toContain('<h1>Titre &lt;script&gt;');
    expect(html).toContain('A&amp;B &lt;Org&gt;');
    expect(html).toContain('&lt;b&gt;gras&lt;/b&gt;');
    expect(html).not.toContain('<script>');
  });

  it.each([
    [
      'portrait',
      '@page{size:A4 portrait;margin:12mm;}',
      'font-size:12px;table-layout:auto',
      'A4 Portrait · Page 1 / 1',
    ],
    [
      'landscape',
      '@page{size:A4 landscape;margin:10mm;}',
      'font-size:11px;table-layout:auto',
      'A4 Paysage · Page 1 / 1',
    ],
  ] as const)('%s : règles de page, taille du tableau, pied', (orientation, page, tableau, pied) => {
    const html = construirePageImprimable(requeteFicheVierge(m1, structure, orientation));
    expect(html.startsWith('<!doctype html>\n<html lang="fr">')).toBe(true);
    expect(html).toContain(page);
    expect(html).toContain(tableau);
    expect(html).toContain('thead{display:table-header-group;}');
    expect(html).toContain('tr{page-break-inside:avoid;break-inside:avoid;}');
    expect(html).toContain(pied);
    expect(html).not.toContain('class="sign"');
  });

  it('styles des cellules en ligne, totaux en gras, bloc de signature', () => {
    const d = definirSurchargeCellule({ ...dispositionParDefaut(), densiteGlobale: 'compact' }, 'ex-2', 'destination', {
      h: 'right',
      v: 'bottom',
      pad: 'confort',
    });
    const html = construirePageImprimable(
      requeteListe(m1, fiches, { ...structure, villeSignature: '' }, 'portrait', d, 'État — Voyages'),
    );
    expect(html).toContain('<th style="text-align:center;vertical-align:middle;padding:6px 9px">Code voyage</th>');
    expect(html).toContain(
      '<td style="text-align:right;vertical-align:bottom;padding:14px 16px">Montréal, Canada</td>',
    );
    expect(html).toContain(
      '<tr class="tot"><td style="text-align:center;vertical-align:middle;padding:6px 9px"><strong>TOTAL (3)</strong></td>',
    );
    expect(html).toContain('<div>Fait à ________, le ');
    expect(html).toContain('Signature et cachet');
    expect(html).toContain('<div class="meta">République du Congo\nDevise : FCFA (XAF)\nDate : ');
  });
});
