// Prints the credential hash's time in chromium: Web Crypto (reference) and the
// two paths of pages without Web Crypto, each in its worker (our WebAssembly
// module, and the library it falls back to), alternately, with the ratios, the
// goal, the longest freeze of the interface thread and the machine's load.
// Figures only.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/hachage.mesure.ts
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresHachage } from './hachage';

type Fenetre = { __mesures: MesuresHachage };
type Chemin = keyof MesuresHachage;
const TOURS = 7;
const OBJECTIF = 2;
const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
const charge = () =>
  loadavg()
    .map((x) => x.toFixed(1))
    .join(' ');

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
  const chargeAuDebut = charge();
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const chemins: Chemin[] = ['webCrypto', 'webAssembly', 'bibliotheque'];
  const durees = { webCrypto: [] as number[], webAssembly: [] as number[], bibliotheque: [] as number[] };
  const blocages = { webCrypto: [] as number[], webAssembly: [] as number[], bibliotheque: [] as number[] };
  const moteurs = new Set<string>();
  const empreintes = new Set<string>();
  for (let tour = 0; tour < TOURS; tour++) {
    for (const chemin of chemins) {
      const mesure = await page.evaluate((c) => (window as unknown as Fenetre).__mesures[c](), chemin);
      durees[chemin].push(mesure.duree);
      blocages[chemin].push(mesure.blocageMax);
      moteurs.add(`${chemin}=${mesure.resultat.moteur}`);
      empreintes.add(mesure.resultat.hash);
    }
  }
  const reference = mediane(durees.webCrypto);
  const ligne = (nom: string, chemin: Chemin) => {
    const m = mediane(durees[chemin]);
    return (
      `${nom} : ${m.toFixed(0)} ms (min ${Math.min(...durees[chemin]).toFixed(0)}), rapport ${(m / reference).toFixed(2)} ;` +
      ` objectif ≤ ${OBJECTIF.toFixed(2)} ; blocage max de l'interface ${mediane(blocages[chemin]).toFixed(0)} ms`
    );
  };
  console.log(
    [
      `== PBKDF2-HMAC-SHA-256 × 600 000 (médianes de ${TOURS}, alternées ; chaque calcul dans un worker neuf)`,
      `Web Crypto du navigateur (référence) : ${reference.toFixed(0)} ms (min ${Math.min(...durees.webCrypto).toFixed(0)})`,
      ligne('WebAssembly dans son worker (pages sans Web Crypto)', 'webAssembly'),
      ligne('bibliothèque @noble/hashes dans son worker (repli sans WebAssembly)', 'bibliotheque'),
      `moteurs : ${[...moteurs].join(', ')} ; empreintes identiques : ${empreintes.size === 1 ? 'oui' : 'NON'}`,
      `charge de la machine (1, 5, 15 min) : au début ${chargeAuDebut}, à la fin ${charge()}`,
    ].join('\n'),
  );
  await contexte.close();
});
