import { describe, expect, it } from 'vitest';
import { ajusterTitre, clavierOuvert, estModeTelephone, type ElementTitre } from './mode-telephone';

describe('estModeTelephone', () => {
  it.each([
    [{ innerWidth: 639, innerHeight: 900, pointeurGrossier: false }, true],
    [{ innerWidth: 640, innerHeight: 900, pointeurGrossier: false }, false],
    [{ innerWidth: 900, innerHeight: 450, pointeurGrossier: true }, true],
    [{ innerWidth: 900, innerHeight: 450, pointeurGrossier: false }, false],
    [{ innerWidth: 921, innerHeight: 450, pointeurGrossier: true }, false],
    [{ innerWidth: 900, innerHeight: 501, pointeurGrossier: true }, false],
    [{ clientWidth: 375, clientHeight: 812, pointeurGrossier: true }, true],
    [{ pointeurGrossier: true }, false], // nothing measurable: 1024 × 800
  ])('%o → %s', (mesures, attendu) => {
    expect(estModeTelephone(mesures)).toBe(attendu);
  });
});

/** A title whose content width follows its font size and letter spacing. */
function titre(largeur: number, caracteres: number): ElementTitre {
  const style = { fontSize: '', letterSpacing: '' };
  return {
    clientWidth: largeur,
    isConnected: true,
    style,
    get scrollWidth() {
      const taille = parseFloat(style.fontSize);
      const espacement = style.letterSpacing ? parseFloat(style.letterSpacing) : 0;
      return Math.max(largeur, caracteres * taille * (0.6 + espacement));
    },
  };
}

describe('ajusterTitre', () => {
  it('keeps the largest size when the title fits', () => {
    const el = titre(300, 17);
    ajusterTitre(el, 10, 16.5);
    expect([el.style.fontSize, el.style.letterSpacing]).toEqual(['16.5px', '']);
  });

  it('lowers the size to 11.2 px, then tightens spacing, then lowers the size to the floor', () => {
    const large = titre(200, 17); // fits at about 19.6 px: only the size moves
    ajusterTitre(large);
    expect(parseFloat(large.style.fontSize)).toBeLessThanOrEqual(17);
    expect(large.style.letterSpacing).toBe('');
    expect(large.scrollWidth - large.clientWidth).toBeLessThanOrEqual(0.5);

    const serre = titre(100, 17); // needs spacing and a size under 11.2 px
    ajusterTitre(serre);
    expect(serre.style.letterSpacing).toBe('-0.04em');
    expect(parseFloat(serre.style.fontSize)).toBeLessThan(11.2);
    expect(parseFloat(serre.style.fontSize)).toBeGreaterThanOrEqual(10);

    const impossible = titre(50, 40);
    ajusterTitre(impossible);
    expect([impossible.style.fontSize, impossible.style.letterSpacing]).toEqual(['10px', '-0.04em']);
  });

  it('does nothing more on an element narrower than 40 px or not laid out', () => {
    const etroit = titre(30, 40);
    ajusterTitre(etroit);
    expect([etroit.style.fontSize, etroit.style.letterSpacing]).toEqual(['17px', '']);
  });
});

describe('clavierOuvert', () => {
  it.each([
    [{ largeur: 375, hauteurInterieure: 812, hauteurVisuelle: 500 }, true],
    [{ largeur: 375, hauteurInterieure: 812, hauteurVisuelle: 700 }, false],
    [{ largeur: 375, hauteurInterieure: 812, elementActif: { tagName: 'INPUT', type: 'text' } }, true],
    [{ largeur: 375, hauteurInterieure: 812, elementActif: { tagName: 'SELECT' } }, true],
    [{ largeur: 375, hauteurInterieure: 812, elementActif: { tagName: 'INPUT', type: 'checkbox' } }, false],
    [{ largeur: 375, hauteurInterieure: 812, elementActif: { tagName: 'INPUT', type: 'range' } }, false],
    [{ largeur: 640, hauteurInterieure: 812, hauteurVisuelle: 300, elementActif: { tagName: 'TEXTAREA' } }, false],
  ])('%o → %s', (mesures, attendu) => {
    expect(clavierOuvert(mesures)).toBe(attendu);
  });
});
