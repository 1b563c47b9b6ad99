// Prints, in chromium, how long applying a template of 20 items to a trip of 4 travellers takes
// (goal ≤ 300 ms, journal included), beside the same records saved one by one, and the visa-file
// readiness of 200 trips (inside the dashboard's 100 ms budget), beside the whole dashboard
// computation. Figures only: nothing is asserted on time.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/modeles.mesure.ts
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresModeles } from './modeles';

type Fenetre = { __mesures: MesuresModeles };
const ms = (x: number) => `${x.toFixed(1)} ms`;
const TOURS = Number(process.env.ZEPHAL_TOURS ?? 20);

let navigateur: Browser;
let pageMesure: PageDeTest;

beforeAll(async () => {
  [navigateur, pageMesure] = await Promise.all([lancerChromium(), servirPageDeTest('bench/modeles.html')]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
});

it('modèles de préparation', async () => {
  const charge = loadavg()
    .map((x) => x.toFixed(1))
    .join(' ');
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const a = await page.evaluate((n) => (window as unknown as Fenetre).__mesures.application(n), TOURS);
  const c = await page.evaluate((n) => (window as unknown as Fenetre).__mesures.calcul(200, 13, n), TOURS * 5);
  await contexte.close();
  console.log(
    [
      `Modèles de préparation, ${TOURS} tours, chromium ${navigateur.version()}, charge au départ : ${charge}`,
      `  Appliquer un modèle de ${a.fiches} fiches à un voyage de 4 voyageurs (journal compris) : médiane ${ms(a.mediane)}, p90 ${ms(a.p90)} ; objectif ≤ 300 ms (${((a.mediane / 300) * 100).toFixed(0)} %)`,
      `    référence : les mêmes fiches enregistrées une à une : médiane ${ms(a.reference)} (rapport ${(a.mediane / a.reference).toFixed(2)})`,
      `  État du dossier visa de 200 voyages (${c.pieces} pièces) : médiane ${ms(c.mediane)}, p90 ${ms(c.p90)} ; budget du tableau de bord 100 ms (${c.mediane.toFixed(1)} %)`,
      `    référence : calcul complet du tableau de bord sur la même base : médiane ${ms(c.tableau)}`,
    ].join('\n'),
  );
});
