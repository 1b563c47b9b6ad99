// Prints how fast the home dashboard appears with 2,000 records in each of the five modules, in
// chromium on the built application: the deadline computation and the cards' first frame (budget
// 100 ms), with the read of the five tables beside them, and the shell's own first render (database
// open to first frame) measured in the same reloads as the reference. Figures only: nothing is
// asserted on time.
//
//   cd web && npx vite build && npx vitest run -c vitest.bench.config.ts bench/tableau-echeances.mesure.ts
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import type { ServeurStatique } from '../e2e/support/serveur-statique';
import { creerProprietaire, servirApplication } from '../e2e/outils-application';
import { semerVoyages } from '../e2e/outils-echeances';

const PAR_MODULE = 2000;
const TOURS = Number(process.env.ZEPHAL_TOURS ?? 15);
const BUDGET_MS = 100;

let navigateur: Browser;
let serveur: ServeurStatique;

beforeAll(async () => {
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
});

const stats = (valeurs: number[]) => {
  const tri = [...valeurs].sort((a, b) => a - b);
  const q = (p: number) => tri[Math.min(tri.length - 1, Math.floor(p * tri.length))];
  return { mediane: q(0.5), p90: q(0.9), max: tri[tri.length - 1] };
};
const ms = (v: number) => `${v.toFixed(1)} ms`;

it(`tableau de bord avec ${PAR_MODULE} fiches par module`, async () => {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(serveur.url + '/');
  await creerProprietaire(page);
  await semerVoyages(page, PAR_MODULE, PAR_MODULE);
  await page.getByTestId('tableau-voyages').waitFor();

  const mesures: Array<Record<string, number>> = [];
  for (let i = 0; i < TOURS; i++) {
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('zephal-tableau-rendu').length > 0, undefined, {
      timeout: 30_000,
    });
    mesures.push(
      await page.evaluate(() => {
        const t = (nom: string) => performance.getEntriesByName(nom)[0]?.startTime ?? NaN;
        return {
          shell: t('zephal-premier-rendu') - t('zephal-base-ouverte'),
          lecture: t('zephal-tableau-lu') - t('zephal-tableau-lecture'),
          calcul: t('zephal-tableau-calcule') - t('zephal-tableau-lu'),
          rendu: t('zephal-tableau-rendu') - t('zephal-tableau-calcule'),
          total: t('zephal-tableau-rendu') - t('zephal-tableau-lu'),
          depuisBase: t('zephal-tableau-rendu') - t('zephal-base-ouverte'),
          cartes: document.querySelectorAll('.zephal-carte-voyage').length,
        };
      }),
    );
  }
  await contexte.close();

  const ligne = (nom: string, cle: string, budget = false) => {
    const s = stats(mesures.map((m) => m[cle]));
    const part = budget ? ` (${((s.mediane / BUDGET_MS) * 100).toFixed(0)} % du budget de ${BUDGET_MS} ms)` : '';
    return `  ${nom.padEnd(48)} médiane ${ms(s.mediane)}, p90 ${ms(s.p90)}, max ${ms(s.max)}${part}`;
  };
  const shell = stats(mesures.map((m) => m.shell)).mediane;
  const total = stats(mesures.map((m) => m.total)).mediane;
  console.log(
    [
      `Tableau de bord, ${PAR_MODULE} fiches par module (${5 * PAR_MODULE} fiches, ${mesures[0].cartes} cartes affichées), ${TOURS} rechargements, chromium ${navigateur.version()}`,
      ligne('Calcul des échéances + premier rendu des cartes', 'total', true),
      ligne('  dont calcul des échéances et des cartes', 'calcul'),
      ligne('  dont rendu React jusqu’à l’image', 'rendu'),
      ligne('Lecture des cinq tables (IndexedDB)', 'lecture'),
      ligne('Base ouverte → cartes à l’écran', 'depuisBase'),
      ligne('Référence : premier rendu du shell (base ouverte → image)', 'shell'),
      `  rapport calcul + rendu du tableau / premier rendu du shell : ${(total / shell).toFixed(2)}`,
    ].join('\n'),
  );
});
