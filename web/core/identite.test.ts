import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { IDENTITE_PRODUIT, TITRE_PAGE } from './identite';

// The entry page carries the identity before any script runs: keep it in step with the constants.
describe('page d’entrée', () => {
  const html = readFileSync(join(__dirname, '..', 'index.html'), 'utf8');
  const echapper = (texte: string) => texte.replace(/&/g, '&amp;').replace(/"/g, '&quot;');

  it('porte le titre, la description et la langue du produit', () => {
    expect(html).toContain(`<title>${TITRE_PAGE}</title>`);
    expect(html).toContain(`content="${echapper(IDENTITE_PRODUIT.finalite)}"`);
    expect(html).toMatch(/<html lang="fr" data-theme="clair">/);
    expect(html).toContain('<meta name="theme-color" content="#1D3F91" />');
  });

  it('déclare une politique de sécurité limitée à l’origine et à la boucle locale', () => {
    const csp = /http-equiv="Content-Security-Policy"\s+content="([^"]+)"/.exec(html)?.[1] ?? '';
    expect(csp).toMatch(/^default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; font-src 'self' data:;/);
    expect(csp).toMatch(/connect-src 'self' http:\/\/127\.0\.0\.1:\* http:\/\/localhost:\*/);
  });
});
