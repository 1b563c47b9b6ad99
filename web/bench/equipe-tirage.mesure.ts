// Prints what the main device's LAN pull cycle costs with 2,000 records per
// module: an idle cycle, a cycle that applies one change and publishes (beside
// reading and serialising the five tables, the reference), and the time a
// collaborator's change takes to reach the main device's database through the
// real LAN host (host_stdio) and the application's own 2-second cycle. Each
// publication measure runs twice in the same run: full snapshots only (how it
// was before deltas, the reference) and deltas. Figures only: nothing is
// asserted on time.
//
//   cd web && npx vitest run -c vitest.bench.config.ts bench/equipe-tirage.mesure.ts
import { pbkdf2Sync } from 'node:crypto';
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { demarrerHoteStdio, type HoteStdio } from '../e2e/support/hote-stdio';
import { brancherHote } from '../e2e/support/hote-page';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import type { MesuresTirage } from './equipe-tirage';

type Fenetre = { __mesures: MesuresTirage };
const ms = (x: number) => `${x.toFixed(1)} ms`;
const charge = () =>
  `charge de la machine (uptime) : ${loadavg()
    .map((x) => x.toFixed(1))
    .join(' ')}`;
const OBJECTIF_DELAI_MS = 1000;
const PAR_MODULE = 2000;

let navigateur: Browser;
let pageMesure: PageDeTest;
let hote: HoteStdio;

beforeAll(async () => {
  [navigateur, pageMesure, hote] = await Promise.all([
    lancerChromium(),
    servirPageDeTest('bench/equipe-tirage.html'),
    demarrerHoteStdio(),
  ]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageMesure?.arreter();
  await hote?.arreter();
});

it('cycle de tirage : inactif, avec un changement, référence', async () => {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  for (const complet of [true, false]) {
    const avant = charge();
    const m = await page.evaluate(([n, c]) => (window as unknown as Fenetre).__mesures.cycles(n, 20, c), [
      PAR_MODULE,
      complet,
    ] as const);
    console.log(
      [
        `== cycle de tirage, ${PAR_MODULE} fiches par module, publication ${complet ? 'complète (référence : avant les deltas)' : 'par delta'}`,
        `octets publiés après 1 changement : ${m.octets} (${(m.octets / 1024).toFixed(1)} Kio)`,
        `cycle inactif : médiane ${ms(m.inactif)}, blocage max de l'interface ${ms(m.blocageInactif)}`,
        `cycle avec 1 changement appliqué et publié : médiane ${ms(m.changement)}, blocage médian ${ms(m.blocageChangement)},` +
          ` max ${ms(m.blocageChangementMax)}`,
        `référence (lire les 5 tables + JSON) : médiane ${ms(m.reference)} ; rapport ${(m.changement / m.reference).toFixed(2)}`,
        `snapshot reconstruit entièrement (sans cache) : médiane ${ms(m.complet)}`,
        `${charge()} (au début : ${avant.replace(/^.*: /, '')})`,
      ].join('\n'),
    );
  }
  await contexte.close();
});

it("délai d'une modification d'un collaborateur jusqu'à la base de l'appareil maître", async () => {
  const contexte = await nouveauContexte(navigateur);
  await brancherHote(contexte, hote);
  const page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const sel = '00112233445566778899aabbccddeeff';
  const pin = pbkdf2Sync('111111', Buffer.from(sel, 'hex'), 600_000, 32, 'sha256').toString('hex');
  const collaborateur = {
    id: 'c1',
    identifiant: 'awa',
    nom_complet: 'Awa',
    role: 'operateur',
    actif: true,
    premier_acces: false,
    sel_hex: sel,
    pin_hash_hex: pin,
  };
  const statut = await page.evaluate(
    ([n, c]) => (window as unknown as Fenetre).__mesures.demarrerPartage(n as number, c as Record<string, unknown>[]),
    [PAR_MODULE, [collaborateur] as Record<string, unknown>[]] as const,
  );
  const base = `http://127.0.0.1:${statut.port}`;
  const login = await fetch(`${base}/api/wifi/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ identifiant: 'awa', pin_hash_hex: pin, device_label: 'banc' }),
  }).then((r) => r.json() as Promise<{ token: string }>);

  for (const complet of [true, false]) {
    await page.evaluate((c) => (window as unknown as Fenetre).__mesures.modePublication(c), complet);
    const avant = charge();
    const delais: number[] = [];
    for (let i = 0; i < 10; i++) {
      const id = `banc-${complet ? 'c' : 'd'}-${i}`;
      const t0 = performance.now();
      const r = await fetch(`${base}/api/wifi/mutate`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${login.token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({
          type: 'upsert',
          table: 'voyages_projets',
          op_uuid: `op-${id}`,
          record: { id, destination: 'Dakar' },
        }),
      });
      if (!r.ok) throw new Error(`mutate ${r.status}`);
      while (!(await page.evaluate((x) => (window as unknown as Fenetre).__mesures.fichePresente(x), id))) {
        await new Promise((ok) => setTimeout(ok, 20));
      }
      delais.push(performance.now() - t0);
      // Changes arrive at any moment of the 2-second cycle.
      await new Promise((ok) => setTimeout(ok, 300 + Math.random() * 1700));
    }
    const pont = await page.evaluate(() => (window as unknown as Fenetre).__mesures.allersRetours());
    const tries = [...delais].sort((a, b) => a - b);
    console.log(
      [
        `== délai collaborateur → appareil maître (hôte réel, ${PAR_MODULE} fiches par module, cycle de 2 s), ` +
          `publication ${complet ? 'complète (référence : avant les deltas)' : 'par delta'}`,
        `médiane ${ms(tries[Math.floor(tries.length / 2)])} (objectif ≤ ${OBJECTIF_DELAI_MS} ms), max ${ms(tries[tries.length - 1])}, min ${ms(tries[0])}`,
        `aller-retour du pont de test (Playwright → host_stdio), médianes : ` +
          Object.entries(pont)
            .map(([c, d]) => `${c} ${ms(d.mediane)} ${(d.octets / 1024).toFixed(1)} Kio (x${d.nombre})`)
            .join(', '),
        `${charge()} (au début : ${avant.replace(/^.*: /, '')})`,
      ].join('\n'),
    );
  }
  await page.evaluate(() => (window as unknown as Fenetre).__mesures.arreterPartage());
  await contexte.close();
});
