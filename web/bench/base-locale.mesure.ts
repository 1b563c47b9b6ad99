// Prints timings of the local database in chromium: record saves, journal
// verification and example generation, on a secure page (native SHA-256) and
// on a LAN-like page (library SHA-256). Figures only: nothing is asserted on time.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/base-locale.mesure.ts
//   cd web && npx vitest run -c vitest.bench.config.ts bench/base-locale.mesure.ts -t 'cinq ans'   # 50,000 entries
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { HOTE_LAN_TEST, REGLE_HOTE_LAN, lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresBaseLocale } from './base-locale';
import { servirCinqAns } from './cinq-ans-semis';

type Fenetre = { __mesures: MesuresBaseLocale };
const ms = (x: number) => `${x.toFixed(2)} ms`;

let navigateur: Browser;
let pageMesure: PageDeTest;

beforeAll(async () => {
  [navigateur, pageMesure] = await Promise.all([
    lancerChromium({ args: [REGLE_HOTE_LAN] }),
    servirPageDeTest('bench/base-locale.html'),
  ]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
});

it.each([
  ['page sécurisée (SHA-256 natif)', '127.0.0.1'],
  ['page du réseau local (SHA-256 de la bibliothèque)', HOTE_LAN_TEST],
])('mesures : %s', async (titre, hote) => {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url.replace('127.0.0.1', hote));
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');

  const exemples = await page.evaluate(() => (window as unknown as Fenetre).__mesures.exemples());
  const e = await page.evaluate(() => (window as unknown as Fenetre).__mesures.enregistrements(1000));
  const v = await page.evaluate(() => (window as unknown as Fenetre).__mesures.verification(10_000));

  console.log(
    [
      `== ${titre}`,
      `genererExemples (base vide, ${exemples.nombre} fiches) : ${ms(exemples.duree)}`,
      `enregistrerFiche x1000 : total ${ms(e.total)}, médiane ${ms(e.mediane)}, p95 ${ms(e.p95)}` +
        ` ; écriture Dexie nue : médiane ${ms(e.referenceMediane)} (rapport ${(e.mediane / e.referenceMediane).toFixed(2)})` +
        ` ; chaîne ${e.integre ? 'intacte' : 'ROMPUE'}`,
      `verifierJournal x${v.total} : ${ms(v.duree)} (dont lecture ${ms(v.lecture)}) ; objectif ≤ 500 ms (page sécurisée)` +
        ` ; avant (lecture ${ms(v.lectureAvant)}, une empreinte attendue à la fois) : ${ms(v.avant)}` +
        ` ; vérification avec le SHA-256 de la bibliothèque : ${ms(v.bibliotheque)} ; ${v.intact ? 'intacte' : 'ROMPUE'}`,
      `charge de la machine : ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}`,
    ].join('\n'),
  );
  await contexte.close();
});

it('vérification du journal de cinq ans (50 000 entrées), page sécurisée', async () => {
  const debut = loadavg()[0].toFixed(1);
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await servirCinqAns(page);
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const c = await page.evaluate(() => (window as unknown as Fenetre).__mesures.verificationCinqAns());
  const r = await page.evaluate(() => (window as unknown as Fenetre).__mesures.verification(10_000));
  console.log(
    [
      `== journal de cinq ans : ${c.entrees} entrées, chaîne ${c.intact ? 'intacte' : 'ROMPUE'} ; charge au début ${debut}`,
      `vérification dans un worker (écran du journal) : ${ms(c.duree)} (objectif ≤ 2 000 ms), blocage max de l'interface` +
        ` ${ms(c.blocageMax)} (objectif : hors du fil de l'interface, aucun blocage > 100 ms)`,
      `avant, sur le fil de l'interface : ${ms(c.avant)}, blocage max ${ms(c.blocageAvant)} ; lecture seule sur ce fil` +
        ` ${ms(c.lecture)}, blocage ${ms(c.blocageLecture)}`,
      `référence : 10 000 entrées synthétiques ${ms(r.duree)} (rapport par entrée ${(c.duree / c.entrees / (r.duree / r.total)).toFixed(2)})`,
      `charge à la fin : ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}`,
    ].join('\n'),
  );
  await contexte.close();
});
