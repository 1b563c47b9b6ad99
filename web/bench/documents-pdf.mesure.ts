// Prints timings of PDF documents in chromium, from the call (the click) until
// the file is ready: the first record sheet of a run clicked at once (worker
// start and engine load included) and clicked once the screen that exports it
// has warmed the engine up at idle, a later one (the reference), and lists of
// 100 and 500 rows, each with the longest freeze of the interface thread.
// Figures only.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/documents-pdf.mesure.ts
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { Mesure } from './documents-pdf';

type Mesures = {
  titre(): Promise<Mesure>;
  titreSurCeFil(): Promise<Mesure>;
  phases(): Promise<{ chargement: number; premierRendu: number; rendu: number }>;
  fiche(orientation: string): Promise<Mesure>;
  liste(nombre: number, orientation: string): Promise<Mesure>;
  ouvrirEcran(): Promise<number>;
};

let navigateur: Browser;
let pageMesure: PageDeTest;

beforeAll(async () => {
  [navigateur, pageMesure] = await Promise.all([lancerChromium(), servirPageDeTest('bench/documents-pdf.html')]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
});

const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];

it('documents PDF', async () => {
  const lignes: string[] = [];
  const premieres: number[] = [];
  const moteurPret: number[] = [];
  let reference = 0;
  const resultats: [string, Mesure[]][] = [];
  // Three fresh pages: each one starts its own worker and loads the engine again (browser cache warm
  // after the first, as in the application where the files come from the executable).
  for (let essai = 0; essai < 3; essai++) {
    const contexte = await nouveauContexte(navigateur);
    const page = await contexte.newPage();
    await page.goto(pageMesure.url);
    await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
    const appeler = (nom: 'fiche' | 'liste', ...args: unknown[]) =>
      page.evaluate(
        ([n, a]) => {
          const m = (window as unknown as { __mesures: Mesures }).__mesures;
          return n === 'fiche' ? m.fiche(a[0] as string) : m.liste(a[0] as number, a[1] as string);
        },
        [nom, args] as const,
      );
    const premiere = await appeler('fiche', 'portrait');
    premieres.push(premiere.duree);
    const suivantes: Mesure[] = [];
    for (let i = 0; i < 5; i++) suivantes.push(await appeler('fiche', 'portrait'));
    const listes: [string, Mesure][] = [
      ['état de 100 lignes, paysage', await appeler('liste', 100, 'landscape')],
      ['état de 500 lignes, paysage', await appeler('liste', 500, 'landscape')],
      ['état de 500 lignes, portrait', await appeler('liste', 500, 'portrait')],
    ];
    resultats.push(['première fiche', [premiere]], ['fiche suivante', suivantes]);
    for (const [nom, m] of listes) resultats.push([nom, [m]]);
    await contexte.close();

    // A certificate as the first document of a page, then later ones.
    const contexteTitre = await nouveauContexte(navigateur);
    const pageTitre = await contexteTitre.newPage();
    await pageTitre.goto(pageMesure.url);
    await pageTitre.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
    const titre = () => pageTitre.evaluate(() => (window as unknown as { __mesures: Mesures }).__mesures.titre());
    const premierTitre = await titre();
    const titresSuivants: Mesure[] = [];
    for (let i = 0; i < 3; i++) titresSuivants.push(await titre());
    resultats.push(['premier certificat', [premierTitre]], ['certificat suivant', titresSuivants]);
    await contexteTitre.close();

    // Before: the first certificate rendered on the interface thread.
    const contexteAvant = await nouveauContexte(navigateur);
    const pageAvant = await contexteAvant.newPage();
    await pageAvant.goto(pageMesure.url);
    await pageAvant.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
    const avant = await pageAvant.evaluate(() =>
      (window as unknown as { __mesures: Mesures }).__mesures.titreSurCeFil(),
    );
    resultats.push(["premier certificat, avant (fil de l'interface)", [avant]]);
    await contexteAvant.close();

    // As in the application: the screen that exports opens, the engine warms up at idle, then the click.
    for (const genre of ['fiche', 'titre'] as const) {
      const contexteEcran = await nouveauContexte(navigateur);
      const pageEcran = await contexteEcran.newPage();
      await pageEcran.goto(pageMesure.url);
      await pageEcran.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
      moteurPret.push(
        await pageEcran.evaluate(() => (window as unknown as { __mesures: Mesures }).__mesures.ouvrirEcran()),
      );
      const m = await pageEcran.evaluate((g) => {
        const mesures = (window as unknown as { __mesures: Mesures }).__mesures;
        return g === 'fiche' ? mesures.fiche('portrait') : mesures.titre();
      }, genre);
      resultats.push([genre === 'fiche' ? 'première fiche, écran ouvert' : 'premier certificat, écran ouvert', [m]]);
      await contexteEcran.close();
    }
  }
  reference = mediane(resultats.filter(([n]) => n === 'fiche suivante').flatMap(([, m]) => m.map((x) => x.duree)));
  const parNom = new Map<string, Mesure[]>();
  for (const [nom, m] of resultats) parNom.set(nom, [...(parNom.get(nom) ?? []), ...m]);
  lignes.push(
    `== documents PDF (médianes de 3 pages ; référence : fiche suivante, moteur chargé = ${reference.toFixed(0)} ms)`,
  );
  for (const [nom, m] of parNom) {
    const d = mediane(m.map((x) => x.duree));
    lignes.push(
      `${nom.padEnd(30)} ${d.toFixed(0).padStart(6)} ms  (×${(d / reference).toFixed(1)})  ` +
        `blocage max de l'interface ${mediane(m.map((x) => x.blocageMax)).toFixed(0)} ms  ` +
        `${m[0].pages} page(s), ${(m[0].octets / 1024).toFixed(0)} Ko`,
    );
  }
  // Where the first document's time goes, measured on a fresh page's own thread.
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const p = await page.evaluate(() => (window as unknown as { __mesures: Mesures }).__mesures.phases());
  await contexte.close();
  lignes.push(
    `phases de la première fiche : chargement du moteur ${p.chargement.toFixed(0)} ms, premier rendu ${p.premierRendu.toFixed(0)} ms,` +
      ` rendu suivant ${p.rendu.toFixed(0)} ms`,
  );
  lignes.push(`premières fiches de chaque page : ${premieres.map((x) => x.toFixed(0)).join(', ')} ms`);
  lignes.push(
    `moteur prêt après l'ouverture d'un écran qui exporte (attente de repos de 500 ms comprise) : ${mediane(moteurPret).toFixed(0)} ms` +
      ` ; un clic plus tôt attend la fin du préchauffage`,
  );
  lignes.push(
    `objectifs : première fiche < 1 000 ms, premier certificat < 1 500 ms (au clic, écran ouvert), état de 500 lignes < 3 000 ms ; charge ${loadavg()
      .map((x) => x.toFixed(1))
      .join(' ')}`,
  );
  console.log(lignes.join('\n'));
}, 600_000);
