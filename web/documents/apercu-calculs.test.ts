import { describe, expect, it } from 'vitest';
import {
  FEUILLE_A4_PX,
  bornerPage,
  lignesDeLaPage,
  nombrePages,
  pourcentageZoom,
  zoomAjuste,
  zoomMoins,
  zoomPlus,
  type MesuresScene,
} from './apercu-calculs';

const portrait = (largeurScene: number, hauteurScene = 900, hauteurContenu = 1000): MesuresScene => ({
  largeurScene,
  hauteurScene,
  largeurFeuille: FEUILLE_A4_PX.portrait.largeur,
  hauteurContenu,
  hauteurA4: FEUILLE_A4_PX.portrait.hauteur,
});

describe('pagination de l’aperçu', () => {
  it.each([
    [16, 'portrait', 1, [16]],
    [17, 'portrait', 2, [16, 1]],
    [25, 'landscape', 3, [10, 10, 5]],
    [0, 'landscape', 1, [0]],
  ] as const)('%d lignes en %s : %d page(s)', (lignes, orientation, pages, parPage) => {
    expect(nombrePages(lignes, orientation)).toBe(pages);
    expect(
      Array.from({ length: pages }, (_, p) => lignesDeLaPage(p, lignes, orientation)).map(([a, b]) => b - a),
    ).toEqual(parPage);
  });

  it('l’index reste dans les pages', () => {
    expect([bornerPage(-1, 3), bornerPage(5, 3), bornerPage(1, 3), bornerPage(2, 0)]).toEqual([0, 2, 1, 0]);
  });
});

describe('zoom', () => {
  it('largeur sur une scène de 700 px : 0,8564 (86 %), puis « + » donne 0,976', () => {
    const z = zoomAjuste('width', 1, portrait(700));
    expect(z).toBe(0.8564);
    expect(pourcentageZoom(z)).toBe('86 %');
    expect(zoomPlus(z)).toBe(0.976);
  });

  it('page : la plus petite des deux proportions ; jamais au-delà de 1 ; manuel inchangé', () => {
    expect(zoomAjuste('page', 1, portrait(700, 600))).toBe(0.5165);
    expect(zoomAjuste('page', 1, portrait(700, 600, 2000))).toBe(0.29);
    expect(zoomAjuste('width', 0.5, portrait(3000))).toBe(1);
    expect(zoomAjuste('manual', 1.3, portrait(700))).toBe(1.3);
    expect(zoomAjuste('width', 0.1, portrait(10))).toBe(0.3023);
  });

  it('un écart de 0,004 au plus garde le zoom actuel', () => {
    expect(zoomAjuste('width', 0.86, portrait(700))).toBe(0.86);
    expect(zoomAjuste('width', 0.852, portrait(700))).toBe(0.8564);
  });

  it('bornes : « − » s’arrête à 20 %, « + » à 200 %', () => {
    let z = 1;
    for (let i = 0; i < 20; i++) z = zoomMoins(z);
    expect(pourcentageZoom(z)).toBe('20 %');
    for (let i = 0; i < 30; i++) z = zoomPlus(z);
    expect(pourcentageZoom(z)).toBe('200 %');
  });
});
