import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte, REGLE_HOTE_LAN, requetesBloquees } from './support/chromium';
import { demarrerServeurStatique } from './support/serveur-statique';
import { servirPageDeTest, type PageDeTest } from './support/page-de-test';

type Sonde = { chercher(url: string): Promise<string> };

describe('harnais de bout en bout', () => {
  let navigateur: Browser;
  let pageTest: PageDeTest;

  beforeAll(async () => {
    [navigateur, pageTest] = await Promise.all([
      lancerChromium({ args: [REGLE_HOTE_LAN] }),
      servirPageDeTest('e2e/pages/harnais.html'),
    ]);
  });
  afterAll(async () => {
    await navigateur?.close();
    await pageTest?.arreter();
  });

  it('sert la page construite par Vite', async () => {
    const contexte = await nouveauContexte(navigateur);
    const page = await contexte.newPage();
    await page.goto(pageTest.url);
    await expect.poll(() => page.textContent('#root')).toBe('Harnais prêt');
    await contexte.close();
  });

  it('sert les fichiers par type, renvoie index.html ailleurs et reste dans son dossier', async () => {
    const dossier = mkdtempSync(join(tmpdir(), 'zephal-statique-'));
    writeFileSync(join(dossier, 'index.html'), '<p>accueil</p>');
    mkdirSync(join(dossier, 'assets'));
    writeFileSync(join(dossier, 'assets', 'style.css'), 'p{}');
    const serveur = await demarrerServeurStatique(dossier);
    try {
      const lire = async (chemin: string) => {
        const reponse = await fetch(serveur.url + chemin);
        return [reponse.status, reponse.headers.get('content-type'), await reponse.text()];
      };
      expect(await lire('/assets/style.css')).toEqual([200, 'text/css; charset=utf-8', 'p{}']);
      expect(await lire('/rejoindre-equipe?invite=AB12')).toEqual([200, 'text/html; charset=utf-8', '<p>accueil</p>']);
      expect(await lire('/..%2f..%2fetc%2fpasswd')).toEqual([200, 'text/html; charset=utf-8', '<p>accueil</p>']);
    } finally {
      await serveur.arreter();
      rmSync(dossier, { recursive: true, force: true });
    }
  });

  it('abandonne toute requête hors de la boucle locale et la note', async () => {
    const contexte = await nouveauContexte(navigateur);
    const page = await contexte.newPage();
    await page.goto(pageTest.url);
    const resultat = await page.evaluate(
      (url) => (window as unknown as { __sonde: Sonde }).__sonde.chercher(url),
      'https://wa.me/242060000000?text=Bonjour',
    );
    expect(resultat).toBe('echec');
    expect(requetesBloquees(contexte)).toEqual(['https://wa.me/242060000000?text=Bonjour']);
    await contexte.close();
  });

  it('ouvre zephal-lan.test sur la boucle locale, hors contexte sécurisé', async () => {
    const contexte = await nouveauContexte(navigateur);
    const page = await contexte.newPage();
    await page.goto(pageTest.url.replace('127.0.0.1', 'zephal-lan.test'));
    expect(await page.evaluate(() => window.isSecureContext)).toBe(false);
    await page.goto(pageTest.url);
    expect(await page.evaluate(() => window.isSecureContext)).toBe(true);
    await contexte.close();
  });

  it('simule un téléphone tactile 375 × 812', async () => {
    const contexte = await nouveauContexte(navigateur, { telephone: true });
    const page = await contexte.newPage();
    await page.goto(pageTest.url);
    const mesures = await page.evaluate(() => ({
      largeur: window.innerWidth,
      hauteur: window.innerHeight,
      tactile: matchMedia('(pointer: coarse)').matches,
    }));
    expect(mesures).toEqual({ largeur: 375, hauteur: 812, tactile: true });
    await contexte.close();
  });
});
