// Prints timings of the encrypted backup in chromium: export and restore of
// 5,000 records with a 500 KB logo, beside the bare key derivation, and the
// longest freeze of the interface thread during each. Figures only.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/sauvegarde.mesure.ts
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresSauvegarde } from './sauvegarde';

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
  [5000, 500 * 1024],
  [1000, 0],
])('sauvegarde de %i fiches, logo de %i octets', async (nombre, octetsLogo) => {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const m = await page.evaluate(([n, o]) => (window as unknown as Fenetre).__mesures.sauvegarde(n, o), [nombre, octetsLogo]);
  const e = m.exportation;
  const r = m.restauration;
  console.log(
    [
      `== ${nombre} fiches, logo ${Math.round(octetsLogo / 1024)} Ko : fichier ${(m.fichierOctets / 1024 / 1024).toFixed(1)} Mo`,
      `dérivation PBKDF2 seule (référence) : ${ms(m.derivation.duree)}, blocage max de l'interface ${ms(m.derivation.blocageMax)}`,
      `export complet (worker) : ${ms(e.duree)} (rapport à la dérivation ${(e.duree / m.derivation.duree).toFixed(2)}),` +
        ` blocage max de l'interface ${ms(e.blocageMax)} ; objectif ≤ 1 500 ms et blocage ≤ 100 ms (5 000 fiches + logo de 500 Ko)`,
      `avant, tout sur le fil de l'interface : ${ms(m.avant.duree)}, blocage max ${ms(m.avant.blocageMax)} ; phases sur ce fil :` +
        ` lecture ${ms(m.phases.lecture)}, chiffrement + texte ${ms(m.phases.chiffrementEtTexte)}, Base64 ${ms(m.phases.base64)} ;` +
        ` téléchargement par le navigateur (octets) ${ms(m.phases.enregistrement)}`,
      `restauration : ${ms(r.duree)} (rapport ${(r.duree / m.derivation.duree).toFixed(2)}), blocage max ${ms(r.blocageMax)} ;` +
        ` ${r.ok ? `${r.lignes} fiches restaurées, ${m.compte} en base` : 'ÉCHEC'} ; phases : analyse JSON ${ms(m.phases.analyse)},` +
        ` déchiffrement ${ms(m.phases.dechiffrement)}, écriture et journal le reste`,
      `Base64 natif du navigateur : ${m.base64Natif ? 'oui' : 'non'} ; charge de la machine : ${loadavg().map((x) => x.toFixed(1)).join(' ')}`,
      `message : ${e.message}`,
    ].join('\n'),
  );
  await contexte.close();
});
