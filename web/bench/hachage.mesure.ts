// Prints the credential hash's time in chromium: Web Crypto (reference) and the
// library path of pages without Web Crypto, in its worker, alternately, with
// the ratio, the goal and the longest freeze of the interface thread. Figures only.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/hachage.mesure.ts
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresHachage } from './hachage';

type Fenetre = { __mesures: MesuresHachage };
const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];

let navigateur: Browser;
let pageMesure: PageDeTest;

beforeAll(async () => {
  [navigateur, pageMesure] = await Promise.all([lancerChromium(), servirPageDeTest('bench/hachage.html')]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
});

it('hachage PBKDF2-SHA-256, 600 000 itérations', async () => {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const natif: number[] = [];
  const bibliotheque: number[] = [];
  const blocages: number[] = [];
  const empreintes = new Set<string>();
  for (let i = 0; i < 5; i++) {
    const n = await page.evaluate(() => (window as unknown as Fenetre).__mesures.webCrypto());
    const b = await page.evaluate(() => (window as unknown as Fenetre).__mesures.bibliotheque());
    natif.push(n.duree);
    bibliotheque.push(b.duree);
    blocages.push(b.blocageMax);
    empreintes.add(n.resultat).add(b.resultat);
  }
  const n = mediane(natif);
  const b = mediane(bibliotheque);
  console.log(
    [
      `== PBKDF2-HMAC-SHA-256 × 600 000 (médianes de 5, alternées)`,
      `Web Crypto du navigateur (référence) : ${n.toFixed(0)} ms`,
      `bibliothèque dans son worker (pages sans Web Crypto) : ${b.toFixed(0)} ms, rapport ${(b / n).toFixed(2)} ; objectif ≤ 2,00 ;` +
        ` blocage max de l'interface ${mediane(blocages).toFixed(0)} ms`,
      `empreintes identiques : ${empreintes.size === 1 ? 'oui' : 'NON'} ; charge de la machine : ${loadavg().map((x) => x.toFixed(1)).join(' ')}`,
    ].join('\n'),
  );
  await contexte.close();
});
