#!/usr/bin/env node
// Start-up benchmark of the front end: time from the database being open to the
// first frame of the root screen, in Debian's chromium on the built front end
// (web/dist, build it first: cd web && npx vite build).
//
//   node bench/shell-premier-rendu.mjs [runs]     (ZEPHAL_DIST=folder serves another build)
//
// Two cases: the full shell with the example records (a reload within an unlocked
// window session) and the owner wizard of a first start. Prints median and p90;
// the budget is 100 ms. Nothing is asserted: this is a measurement, not a test.
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', 'web');
const require = createRequire(join(web, 'package.json'));
const { chromium } = require('playwright-core');
const { preview } = await import(pathToFileURL(require.resolve('vite')).href);

const TOURS = Number(process.argv[2] ?? 15);
const BUDGET_MS = 100;

const maison = mkdtempSync(join(tmpdir(), 'zephal-bench-'));
const serveur = await preview({
  root: web,
  configFile: false,
  logLevel: 'silent',
  build: { outDir: process.env.ZEPHAL_DIST || 'dist' },
  preview: { host: '127.0.0.1', port: 0, strictPort: false },
});
const url = serveur.resolvedUrls.local[0];
const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  env: { PATH: process.env.PATH, HOME: maison, XDG_CONFIG_HOME: join(maison, 'c'), XDG_CACHE_HOME: join(maison, 'k'), XDG_DATA_HOME: join(maison, 'd') },
});

async function bloquerHorsBoucle(contexte) {
  await contexte.route('**/*', (route) => {
    const hote = new URL(route.request().url()).hostname;
    return hote === '127.0.0.1' || hote === 'localhost' ? route.continue() : route.abort();
  });
}

/** Milliseconds between the marks the root sets: database open, start-up reads done, first frame. */
async function mesurer(page, attendu) {
  await page.getByTestId(attendu).waitFor();
  await page.waitForFunction(() => performance.getEntriesByName('zephal-premier-rendu').length > 0);
  return page.evaluate(() => {
    const [base] = performance.getEntriesByName('zephal-base-ouverte');
    const [lues] = performance.getEntriesByName('zephal-donnees-lues');
    const [monte] = performance.getEntriesByName('zephal-rendu-monte');
    const [rendu] = performance.getEntriesByName('zephal-premier-rendu');
    return {
      rendu: rendu.startTime - base.startTime,
      lecture: lues.startTime - base.startTime,
      react: monte.startTime - lues.startTime,
      base: base.startTime,
    };
  });
}

const stats = (valeurs) => {
  const tri = [...valeurs].sort((a, b) => a - b);
  const q = (p) => tri[Math.min(tri.length - 1, Math.floor(p * tri.length))];
  return { mediane: q(0.5), p90: q(0.9), max: tri.at(-1) };
};

function afficher(nom, mesures) {
  const r = stats(mesures.map((m) => m.rendu));
  const b = stats(mesures.map((m) => m.base));
  const l = stats(mesures.map((m) => m.lecture));
  const c = stats(mesures.map((m) => m.react));
  console.log(
    `${nom.padEnd(34)} base ouverte → premier rendu : médiane ${r.mediane.toFixed(1)} ms, p90 ${r.p90.toFixed(1)} ms, max ${r.max.toFixed(1)} ms, dont lectures ${l.mediane.toFixed(1)} ms et rendu React ${c.mediane.toFixed(1)} ms` +
      ` (${((r.mediane / BUDGET_MS) * 100).toFixed(0)} % du budget de ${BUDGET_MS} ms ;` +
      ` référence navigation → base ouverte : médiane ${b.mediane.toFixed(1)} ms, rapport ${(r.mediane / b.mediane).toFixed(2)})`,
  );
}

try {
  // Full shell: owner created once, examples loaded, then reloads within the unlocked session.
  const contexte = await navigateur.newContext({ viewport: { width: 1280, height: 800 } });
  await bloquerHorsBoucle(contexte);
  const page = await contexte.newPage();
  await page.goto(url);
  await page.getByTestId('champ-pin').fill('123456');
  await page.getByTestId('bouton-creer-proprietaire').click();
  await page.getByTestId('charger-exemples-accueil').click();
  await page.waitForFunction(() => document.querySelector('[data-testid="kpi-total-fiches"]')?.textContent === '15');
  const shell = [];
  for (let i = 0; i < TOURS; i++) {
    await page.reload();
    shell.push(await mesurer(page, 'accueil'));
  }
  await contexte.close();

  const assistant = [];
  for (let i = 0; i < TOURS; i++) {
    const neuf = await navigateur.newContext({ viewport: { width: 1280, height: 800 } });
    await bloquerHorsBoucle(neuf);
    const p = await neuf.newPage();
    await p.goto(url);
    assistant.push(await mesurer(p, 'bouton-creer-proprietaire'));
    await neuf.close();
  }

  console.log(`Premier rendu après ouverture de la base, ${TOURS} tours, chromium ${navigateur.version()}`);
  afficher('Shell complet (15 fiches d’exemple)', shell);
  afficher('Premier démarrage (assistant)', assistant);
} finally {
  await navigateur.close();
  await serveur.close();
  rmSync(maison, { recursive: true, force: true });
}
