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
    expect(csp).toMatch(
      /^default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; font-src 'self' data:;/,
    );
    expect(csp).toMatch(/connect-src 'self' http:\/\/127\.0\.0\.1:\* http:\/\/localhost:\*/);
  });
});

// The version is written in CMakeLists.txt only; everything that shows or ships it agrees.
describe('version du produit', () => {
  it('est celle de CMakeLists.txt partout', async () => {
    const { versionDuProjet } = await import('../version-projet');
    const racine = join(__dirname, '..', '..');
    const version = versionDuProjet();
    const paquet = JSON.parse(readFileSync(join(__dirname, '..', 'package.json'), 'utf8')) as { version: string };
    const verrou = JSON.parse(readFileSync(join(__dirname, '..', 'package-lock.json'), 'utf8')) as { version: string };
    expect(IDENTITE_PRODUIT.version).toBe(version);
    expect(paquet.version).toBe(version);
    expect(verrou.version).toBe(version);
    // The host, its Windows resources, manifest and installer take it from CMake, never written out.
    for (const fichier of [
      'host/version_produit.h.in',
      'host/windows/application.rc.in',
      'host/windows/application.manifest.in',
      'host/windows/installateur.wxs.in',
    ]) {
      const texte = readFileSync(join(racine, fichier), 'utf8');
      expect(texte, fichier).toMatch(/@PROJECT_VERSION/);
      expect(texte, fichier).not.toContain(version);
    }
    expect(readFileSync(join(racine, 'host/configuration_application.h'), 'utf8')).not.toContain(`"${version}"`);
  });

  it('se lit dans project(VERSION) seulement', async () => {
    const { versionDuProjet } = await import('../version-projet');
    expect(versionDuProjet('project(x VERSION 2.3.4 LANGUAGES C CXX)')).toBe('2.3.4');
    expect(() => versionDuProjet('cmake_minimum_required(VERSION 3.25)\nproject(x)')).toThrow();
  });
});
