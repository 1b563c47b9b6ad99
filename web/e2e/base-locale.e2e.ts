// The database, record and journal code in chromium's real IndexedDB, on a
// secure page (127.0.0.1) and on a LAN-like page without crypto.subtle.
import { createHash } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte, REGLE_HOTE_LAN, HOTE_LAN_TEST } from './support/chromium';
import { servirPageDeTest, type PageDeTest } from './support/page-de-test';
import type { EssaiBaseLocale } from './pages/base-locale';

type Fenetre = { __essai: EssaiBaseLocale };

describe('base locale dans chromium', () => {
  let navigateur: Browser;
  let pageTest: PageDeTest;

  beforeAll(async () => {
    [navigateur, pageTest] = await Promise.all([
      lancerChromium({ args: [REGLE_HOTE_LAN] }),
      servirPageDeTest('e2e/pages/base-locale.html'),
    ]);
  });
  afterAll(async () => {
    await navigateur?.close();
    await pageTest?.arreter();
  });

  async function ouvrir(hote: string): Promise<Page> {
    const contexte = await nouveauContexte(navigateur);
    const page = await contexte.newPage();
    await page.goto(pageTest.url.replace('127.0.0.1', hote));
    await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Base locale prête');
    return page;
  }

  describe.each([
    ['page sécurisée', '127.0.0.1', true],
    ['page du réseau local', HOTE_LAN_TEST, false],
  ])('%s', (_titre, hote, securise) => {
    let page: Page;
    beforeAll(async () => {
      page = await ouvrir(hote);
    });
    afterAll(async () => {
      await page?.context().close();
    });

    it('hashes and draws identifiers with or without crypto.subtle', async () => {
      const env = await page.evaluate(() => (window as unknown as Fenetre).__essai.environnement());
      expect(env).toMatchObject({ securise, subtle: securise, randomUUID: securise });
      expect(env.empreinte).toBe(createHash('sha256').update('Préparatifs | été — 🇨🇬', 'utf8').digest('hex'));
      expect(env.uuid).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    });

    it('versions, deletes, marks and journals records in one chain', async () => {
      const r = await page.evaluate(() => (window as unknown as Fenetre).__essai.parcours('essai-parcours'));
      expect(r).toMatchObject({
        exemples: [15, 0],
        versions: [1, 1, 2, 1],
        idempotent: true,
        creeLeGarde: true,
        supprimes: 2,
        tombstonesApresSuppression: 2,
        tombstonesApresReecriture: ['absent'],
        formation: { version: 1, est_formation: true, journalInchange: true },
        budget: 40,
        appliques: 1,
        effaces: 14,
        tombstones: ['voyages_projets|absent', 'voyages_projets|ex-module1-3', 'inconnue|x'],
        actions: [
          'GENERATION_EXEMPLES nb=15',
          'GENERATION_EXEMPLES nb=0',
          'CREATION version=1',
          'MODIFICATION version=2',
          'SUPPRESSION_GROUPEE nb=2',
          'CREATION version=1',
          'CREATION version=1',
          'CREATION version=1',
        ],
        // 2 generations, 4 writes and deletions, 40 concurrent saves, 1 sync, 1 erasure.
        verification: { intact: true, total: 48 },
        falsifie: { intact: false, total: 48, anomalieIndex: 3 },
      });
    });

    it('leaves everything unchanged when a write fails inside its transaction', async () => {
      const r = await page.evaluate(() => (window as unknown as Fenetre).__essai.panne('essai-panne'));
      expect(r.erreurs.every((e) => e !== 'aucune')).toBe(true);
      expect(r.inchange).toBe(true);
    });
  });

  it('keeps the application database, under its product name, across a reload', async () => {
    const page = await ouvrir('127.0.0.1');
    const id = await page.evaluate(() => (window as unknown as Fenetre).__essai.ecrireApplication());
    await page.reload();
    await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Base locale prête');
    const lu = await page.evaluate((cle) => (window as unknown as Fenetre).__essai.lireApplication(cle), id);
    expect(lu).toEqual({
      noms: ['zephal_com_zephal_trelmo'],
      nomBase: 'zephal_com_zephal_trelmo',
      destination: 'Kinshasa',
      verification: { intact: true, total: 1 },
    });
    await page.context().close();
  });
});
