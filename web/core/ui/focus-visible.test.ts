import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

// The focus indicator must stand out from what is behind it: 3:1 at least in both themes.
const feuille = readFileSync(new URL('../../styles.css', import.meta.url), 'utf8');

function variable(theme: string, nom: string): string {
  const bloc = new RegExp(`:root\\[data-theme='${theme}'\\]\\s*\\{([^}]*)\\}`).exec(feuille)?.[1] ?? '';
  return new RegExp(`--${nom}:\\s*(#[0-9a-f]{6})`, 'i').exec(bloc)?.[1] ?? '';
}

function luminance(hex: string): number {
  const [r, g, b] = [1, 3, 5].map((i) => {
    const c = parseInt(hex.slice(i, i + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

const contraste = (a: string, b: string) => {
  const [claire, foncee] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (claire + 0.05) / (foncee + 0.05);
};

describe('focus indicator', () => {
  it.each(['clair', 'sombre'].flatMap((theme) => ['zephal-surface', 'zephal-page'].map((fond) => [theme, fond])))(
    'theme %s: at least 3:1 against %s',
    (theme, fond) => {
      const couleur = variable(theme, 'zephal-focus-couleur');
      expect(couleur).toMatch(/^#/);
      expect(contraste(couleur, variable(theme, fond))).toBeGreaterThanOrEqual(3);
    },
  );

  it('is a solid ring, not a translucent shadow', () => {
    expect(feuille).toMatch(/--zephal-focus:[^;]*var\(--zephal-focus-couleur\)/);
    expect(feuille).toMatch(/:focus-visible \{\s*outline: 3px solid var\(--zephal-focus-couleur\)/);
  });
});
