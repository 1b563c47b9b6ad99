// The credential hash in chromium: the worker of pages without Web Crypto gives
// Web Crypto's bytes, with our WebAssembly module where the page may compile it
// and with the library where a Content-Security-Policy forbids it.
import { pbkdf2Sync, randomBytes } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { HOTE_LAN_TEST, lancerChromium, nouveauContexte, REGLE_HOTE_LAN } from './support/chromium';
import { servirPageDeTest, type PageDeTest } from './support/page-de-test';
import type { EssaiHachage } from './pages/hachage';

type Fenetre = { __essai: EssaiHachage };
const ITERATIONS = 600_000;

describe('hachage des secrets dans chromium', () => {
  let navigateur: Browser;
  let pageTest: PageDeTest;
  const contextes: BrowserContext[] = [];

  beforeAll(async () => {
    [navigateur, pageTest] = await Promise.all([
      lancerChromium({ args: [REGLE_HOTE_LAN] }),
      servirPageDeTest('e2e/pages/hachage.html'),
    ]);
  });
  afterAll(async () => {
    for (const contexte of contextes) await contexte.close();
    await navigateur?.close();
    await pageTest?.arreter();
  });

  async function ouvrir(hote: string, politique?: string): Promise<Page> {
    const contexte = await nouveauContexte(navigateur);
    contextes.push(contexte);
    if (politique) {
      // The policy on every answer, the worker's script included.
      await contexte.route(`${pageTest.base.replace('127.0.0.1', hote)}/**`, async (route) => {
        const reponse = await route.fetch();
        await route.fulfill({
          response: reponse,
          headers: { ...reponse.headers(), 'content-security-policy': politique },
        });
      });
    }
    const page = await contexte.newPage();
    await page.goto(pageTest.url.replace('127.0.0.1', hote));
    await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Hachage prêt');
    return page;
  }

  it('the WebAssembly worker gives Web Crypto’s bytes, for secrets and salts of every length', async () => {
    const page = await ouvrir('127.0.0.1');
    expect(await page.evaluate(() => (window as unknown as Fenetre).__essai.securise())).toBe(true);
    const cas = [
      { secret: '042917', selHex: '00a1b2c3d4e5f60718293a4b5c6d7e8f', iterations: ITERATIONS },
      { secret: '', selHex: '', iterations: 3 },
      { secret: ' Mötdepässe€ 🔑 ñ ', selHex: randomBytes(16).toString('hex'), iterations: 1001 },
      { secret: 'x'.repeat(65), selHex: randomBytes(52).toString('hex'), iterations: 2 },
      { secret: 'é'.repeat(100), selHex: randomBytes(200).toString('hex'), iterations: 1 },
    ];
    for (const demande of cas) {
      const [natif, worker] = await page.evaluate(
        (d) =>
          Promise.all([
            (window as unknown as Fenetre).__essai.webCrypto(d),
            (window as unknown as Fenetre).__essai.worker(d),
          ]),
        demande,
      );
      expect({ ...demande, worker }).toEqual({ ...demande, worker: { hash: natif, moteur: 'webassembly' } });
    }
  }, 60_000);

  it.each([
    ['a LAN page (not a secure context, no script policy)', HOTE_LAN_TEST, undefined, 'webassembly'],
    ['a policy that allows WebAssembly', '127.0.0.1', "script-src 'self' 'wasm-unsafe-eval'", 'webassembly'],
    ['a policy without wasm-unsafe-eval: the library', '127.0.0.1', "script-src 'self'", 'bibliotheque'],
  ])(
    '%s',
    async (_titre, hote, politique, moteur) => {
      const page = await ouvrir(hote, politique);
      const demande = { secret: '111111', selHex: '5a1e5a1e5a1e5a1e5a1e5a1e5a1e5a1e', iterations: ITERATIONS };
      const attendu = pbkdf2Sync(demande.secret, Buffer.from(demande.selHex, 'hex'), ITERATIONS, 32, 'sha256').toString(
        'hex',
      );
      const [resultat, secret] = await page.evaluate(
        (d) =>
          Promise.all([
            (window as unknown as Fenetre).__essai.worker(d),
            (window as unknown as Fenetre).__essai.hacherSecret(d),
          ]),
        demande,
      );
      expect(resultat).toEqual({ hash: attendu, moteur });
      expect(secret).toBe(attendu);
    },
    60_000,
  );
});
