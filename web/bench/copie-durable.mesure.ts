// Prints the durable copy's figures, measured in chromium against the real host's
// command table (host_stdio behind the page's bridge). Figures only.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/copie-durable.mesure.ts
//   cd web && npx vitest run -c vitest.bench.config.ts bench/copie-durable.mesure.ts -t 'cinq ans'   # five years
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { brancherHote } from '../e2e/support/hote-page';
import { demarrerHoteStdio, type HoteStdio } from '../e2e/support/hote-stdio';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresCopie } from './copie-durable';
import { servirCinqAns } from './cinq-ans-semis';

type Fenetre = { __mesures: MesuresCopie };
const ms = (x: number) => `${x.toFixed(1)} ms`;
const charge = (l: number[]) => l.map((x) => x.toFixed(1)).join(' ');

let navigateur: Browser;
let pageMesure: PageDeTest;
let hote: HoteStdio;

beforeAll(async () => {
  [navigateur, pageMesure, hote] = await Promise.all([
    lancerChromium(),
    servirPageDeTest('bench/copie-durable.html'),
    demarrerHoteStdio(),
  ]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
  await hote?.arreter();
});

it('copie durable : enregistrement jusqu’à l’accusé, reconstruction', async () => {
  const contexte = await nouveauContexte(navigateur);
  await brancherHote(contexte, hote);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');

  const chargeAvant = loadavg();
  const c = await page.evaluate(() => (window as unknown as Fenetre).__mesures.consignation(5000, 400));
  const r = await page.evaluate(() => (window as unknown as Fenetre).__mesures.reconstruction(2000, 10_000));
  console.log(
    [
      '== copie durable (chromium + host_stdio)',
      `enregistrement → accusé par la copie (5 000 fiches par module, 400 enregistrements après 20 d'échauffement) :` +
        ` médiane ${ms(c.mediane)} (objectif ≤ 30 ms), p95 ${ms(c.p95)} (objectif ≤ 100 ms)`,
      `  dont après la validation IndexedDB : p95 ${ms(c.apresCommitP95)} ; références : enregistrement seul` +
        ` ${ms(c.medianeSeule)}, aller-retour nu vers l'hôte médiane ${ms(c.allerRetour)}, p95 ${ms(c.allerRetourP95)}`,
      `tâche la plus longue du fil principal pendant ces enregistrements : ${ms(c.tacheMax)} (objectif : aucune > 50 ms ajoutée)`,
      `reconstruction depuis la copie (2 000 fiches par module + 10 000 entrées de journal, ${r.enregistrements} enregistrements) :` +
        ` ${ms(r.duree)} (objectif ≤ 5 000 ms), vérification du journal comprise`,
      `charge de la machine (1, 5, 15 min) : avant ${charge(chargeAvant)}, après ${charge(loadavg())}` +
        ' (au-delà de 1,5 les chiffres sont indicatifs)',
    ].join('\n'),
  );
  await contexte.close();
});

it('copie durable : reconstruction de cinq ans de données', async () => {
  const debut = loadavg()[0].toFixed(1);
  const contexte = await nouveauContexte(navigateur);
  await brancherHote(contexte, hote);
  const page = await contexte.newPage();
  await servirCinqAns(page);
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const r = await page.evaluate(() => (window as unknown as Fenetre).__mesures.reconstructionCinqAns());
  const ref = await page.evaluate(() => (window as unknown as Fenetre).__mesures.reconstruction(2000, 10_000));
  console.log(
    [
      `== copie durable, cinq ans (20 000 fiches par module, 50 000 entrées de journal, 30 comptes) ; charge au début ${debut}`,
      `reconstruction depuis la copie : ${ms(r.duree)} (objectif ≤ 20 000 ms), ${r.enregistrements} enregistrements,` +
        ` journal ${r.integre ? 'intact' : 'ROMPU'} ; référence 2 000 fiches par module + 10 000 entrées : ${ms(ref.duree)}`,
      `remise de toute la base à la copie (reprendre_copie_durable) : ${ms(r.reprise)}`,
      `charge à la fin : ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}`,
    ].join('\n'),
  );
  await contexte.close();
});
