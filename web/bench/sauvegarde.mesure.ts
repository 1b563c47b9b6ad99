// Prints timings of the encrypted backup in chromium: export and restore of
// 5,000 records with a 500 KB logo, beside the bare key derivation, and the
// longest freeze of the interface thread during each; then five years of an
// agency (bench/cinq-ans.ts, 100,000 records), the 5,000 records as reference.
// Figures only.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/sauvegarde.mesure.ts
//   cd web && npx vitest run -c vitest.bench.config.ts bench/sauvegarde.mesure.ts -t 'cinq ans'
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresSauvegarde } from './sauvegarde';
import { servirCinqAns } from './cinq-ans-semis';

type Fenetre = { __mesures: MesuresSauvegarde };
const ms = (x: number) => `${x.toFixed(0)} ms`;

let navigateur: Browser;
let pageMesure: PageDeTest;

beforeAll(async () => {
  [navigateur, pageMesure] = await Promise.all([lancerChromium(), servirPageDeTest('bench/sauvegarde.html')]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
});

it.each([
  [5000, 500 * 1024, ''],
  [1000, 0, ''],
  [100_000, 500 * 1024, ', cinq ans'],
])('sauvegarde de %i fiches, logo de %i octets%s', async (nombre, octetsLogo, suffixe) => {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  const cinqAns = suffixe !== '';
  if (cinqAns) await servirCinqAns(page);
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const debut = loadavg()[0].toFixed(1);
  const m = await page.evaluate(([n, o, c]) => (window as unknown as Fenetre).__mesures.sauvegarde(n, o, c), [
    nombre,
    octetsLogo,
    cinqAns,
  ] as const);
  const e = m.exportation;
  const r = m.restauration;
  console.log(
    [
      `== ${nombre} fiches${cinqAns ? ' (cinq ans d’une agence)' : ''}, logo ${Math.round(octetsLogo / 1024)} Ko : fichier ${(m.fichierOctets / 1024 / 1024).toFixed(1)} Mo ; charge au début ${debut}`,
      `dérivation PBKDF2 seule (référence) : ${ms(m.derivation.duree)}, blocage max de l'interface ${ms(m.derivation.blocageMax)}`,
      `export complet (worker) : ${ms(e.duree)} (rapport à la dérivation ${(e.duree / m.derivation.duree).toFixed(2)}),` +
        ` blocage max de l'interface ${ms(e.blocageMax)} ; objectif ${cinqAns ? '≤ 15 000 ms et blocage ≤ 100 ms (cinq ans)' : '≤ 1 500 ms et blocage ≤ 100 ms (5 000 fiches + logo de 500 Ko)'}`,
      (cinqAns
        ? 'phases, mesurées sur ce fil :'
        : `avant, tout sur le fil de l'interface : ${ms(m.avant.duree)}, blocage max ${ms(m.avant.blocageMax)} ; phases sur ce fil :`) +
        ` lecture ${ms(m.phases.lecture)}, chiffrement + texte ${ms(m.phases.chiffrementEtTexte)}, Base64 ${ms(m.phases.base64)} ;` +
        ` téléchargement par le navigateur (octets) ${ms(m.phases.enregistrement)}`,
      `restauration : ${ms(r.duree)} (rapport ${(r.duree / m.derivation.duree).toFixed(2)}), blocage max ${ms(r.blocageMax)} ;` +
        ` ${r.ok ? `${r.lignes} fiches restaurées, ${m.compte} en base` : 'ÉCHEC'} ; phases : analyse JSON ${ms(m.phases.analyse)},` +
        ` déchiffrement ${ms(m.phases.dechiffrement)}, écriture et journal le reste` +
        (cinqAns ? ' ; objectif ≤ 15 000 ms et blocage ≤ 100 ms (cinq ans)' : ''),
      `Base64 natif du navigateur : ${m.base64Natif ? 'oui' : 'non'} ; charge de la machine : ${loadavg()
        .map((x) => x.toFixed(1))
        .join(' ')}`,
      `message : ${e.message}`,
    ].join('\n'),
  );
  await contexte.close();
});
