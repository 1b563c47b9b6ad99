// Prints the figures of collaboration over loopback with the real LAN host
// (host_stdio) and the main device's own sharing control, 2,000 records per
// module:
//   - a collaborator's change → the main device's database, woken by the host
//     (the reference, measured in the same run: the 2-second cycle alone);
//   - a save on the main device → a phone's list, through the phone's held
//     request (the reference: polling every 4 s). The phone is the client's
//     own session and held-request loop run in node: its list is the tables
//     the module screen renders from;
//   - 20 phones holding requests (and refreshing when the main device saves):
//     how long the main device's host commands take, against the same
//     commands with no phone connected.
// The LAN info route against nginx with 20 held requests is measured by
// `TENUES=20 bench/lan_wrk.sh`. Figures only: nothing is asserted on time.
//
//   cd web && npx vite build && npx vitest run -c vitest.bench.config.ts bench/equipe-pousser.mesure.ts
import { setMaxListeners } from 'node:events';
import http from 'node:http';
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import { demarrerHoteStdio, type HoteStdio } from '../e2e/support/hote-stdio';
import { brancherHote } from '../e2e/support/hote-page';
import { servirPageDeTest, type PageDeTest } from '../e2e/support/page-de-test';
import { ApiClientLan } from '../team/client/api';
import { AttenteRevision, pauseAnnulable } from '../team/client/attente-revision';
import { SessionClientLan } from '../team/client/session-client';
import { lireCompteLan } from '../team/client/reponses-lan';
import type { MesuresTirage } from './equipe-tirage';

type Fenetre = { __mesures: MesuresTirage };
const ms = (x: number) => `${x.toFixed(1)} ms`;
const charge = () =>
  loadavg()
    .map((x) => x.toFixed(2))
    .join(' ');
const PAR_MODULE = 2000;
const PHONES = 20;
const attendre = (duree: number) => new Promise((ok) => setTimeout(ok, duree));

function rang(valeurs: number[], q: number): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.min(triees.length - 1, Math.floor(q * triees.length))];
}
const resume = (v: number[]) =>
  `médiane ${ms(rang(v, 0.5))}, p95 ${ms(rang(v, 0.95))}, max ${ms(Math.max(...v))} (${v.length} mesures)`;

let navigateur: Browser;
let pageMesure: PageDeTest;
let hote: HoteStdio;
let page: Page;
let base = '';
// The host only compares credential hashes: any hexadecimal text stands for one here.
const PIN = 'ab'.repeat(32);
const compte = (i: number) => ({
  id: `c${i}`,
  identifiant: `collab${i}`,
  nom_complet: `Collaborateur ${i}`,
  role: 'operateur',
  actif: true,
  premier_acces: false,
  sel_hex: '00112233445566778899aabbccddeeff',
  pin_hash_hex: PIN,
});

/** A session of account `i`: (token, account). At most 10 per account. */
async function connecter(i: number): Promise<{ token: string; compte: Record<string, unknown> }> {
  const r = await fetch(`${base}/api/wifi/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ identifiant: `collab${i}`, pin_hash_hex: PIN, device_label: 'banc' }),
  });
  const corps = (await r.json()) as { token: string; compte: Record<string, unknown> };
  if (!corps.token) throw new Error(`connexion refusée : ${JSON.stringify(corps)}`);
  return corps;
}

beforeAll(async () => {
  [navigateur, pageMesure, hote] = await Promise.all([
    lancerChromium(),
    servirPageDeTest('bench/equipe-tirage.html'),
    demarrerHoteStdio(),
  ]);
  const contexte = await nouveauContexte(navigateur);
  await brancherHote(contexte, hote);
  page = await contexte.newPage();
  await page.goto(pageMesure.url);
  await page.waitForFunction(() => document.getElementById('root')?.textContent === 'Mesures prêtes');
  const comptes = [0, 1, 2].map(compte);
  const statut = await page.evaluate(
    ([n, c]) => (window as unknown as Fenetre).__mesures.demarrerPartage(n as number, c as Record<string, unknown>[]),
    [PAR_MODULE, comptes] as const,
  );
  base = `http://127.0.0.1:${statut.port}`;
});
afterAll(async () => {
  await page?.evaluate(() => (window as unknown as Fenetre).__mesures.arreterPartage()).catch(() => {});
  await navigateur?.close();
  await pageMesure?.arreter();
  await hote?.arreter();
});

it("modification d'un téléphone → base de l'appareil maître", async () => {
  const { token } = await connecter(0);
  const avant = charge();
  const lignes: string[] = [];
  for (const reveil of [false, true]) {
    await page.evaluate((r) => (window as unknown as Fenetre).__mesures.modeReveil(r), reveil);
    const delais: number[] = [];
    for (let i = 0; i < (reveil ? 30 : 10); i++) {
      const id = `tel-${reveil ? 'r' : 'c'}-${i}`;
      const t0 = performance.now();
      const r = await fetch(`${base}/api/wifi/mutate`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ type: 'upsert', table: 'voyages_projets', op_uuid: `op-${id}`, record: { id } }),
      });
      if (!r.ok) throw new Error(`mutate ${r.status}`);
      while (!(await page.evaluate((x) => (window as unknown as Fenetre).__mesures.fichePresente(x), id))) {
        await attendre(5);
      }
      delais.push(performance.now() - t0);
      // Changes arrive at any moment of the 2-second cycle.
      await attendre(300 + Math.random() * 2000);
    }
    lignes.push(
      reveil
        ? `réveil par l'hôte : ${resume(delais)} ; objectif médiane ≤ 150 ms, p95 ≤ 400 ms`
        : `référence, cycle de 2 s seul (avant : 754 ms de médiane, jusqu'à 2,4 s chargé) : ${resume(delais)}`,
    );
  }
  console.log(
    [
      `== téléphone → base de l'appareil maître (hôte réel, ${PAR_MODULE} fiches par module)`,
      ...lignes,
      "(le pont de test passe par Playwright : chaque commande et chaque réveil y coûtent un aller-retour de plus qu'une fenêtre native)",
      `charge (uptime) au début : ${avant}, à la fin : ${charge()}`,
    ].join('\n'),
  );
});

it("enregistrement sur l'appareil maître → liste d'un téléphone", async () => {
  const avant = charge();
  const lignes: string[] = [];
  for (const tenue of [false, true]) {
    const session = await connecter(1);
    const client = new SessionClientLan({
      api: new ApiClientLan((entree, init) => fetch(base + entree, init)),
      detection: { estSecondaire: true, inviteParam: '' },
      session: null,
      local: null,
      ajouterConflits: () => {},
    });
    await client.ouvrir(session.token, lireCompteLan(session.compte)!, {});
    // Before: a refresh every 4 s; now the held request, the 4 s timer only replaying.
    const attente = new AttenteRevision({
      token: () => client.etat.token,
      revision: () => client.revisionConnue,
      attendre: (t, r, signal) => client.api.attendreRevision(t, r, signal),
      rafraichir: () => client.rafraichir(),
      pause: pauseAnnulable,
      maintenant: () => Date.now(),
    });
    if (tenue) attente.demarrer();
    const minuteur = setInterval(
      () => void client.synchroniser({ sansRafraichir: tenue && attente.saine() && client.etat.enLigne }),
      4000,
    );
    const delais: number[] = [];
    for (let i = 0; i < (tenue ? 20 : 8); i++) {
      const id = `maitre-${tenue ? 't' : 's'}-${i}`;
      await attendre(300 + Math.random() * 2000);
      const t0 = performance.now();
      await page.evaluate((x) => (window as unknown as Fenetre).__mesures.enregistrer(x), id);
      while (!client.etat.tables?.voyages_projets?.some((f) => f.id === id)) await attendre(2);
      delais.push(performance.now() - t0);
    }
    clearInterval(minuteur);
    attente.arreter();
    await client.terminer('', true);
    lignes.push(
      tenue
        ? `requête tenue : ${resume(delais)} ; objectif médiane ≤ 300 ms`
        : `référence, interrogation toutes les 4 s (avant : jusqu'à 4 s) : ${resume(delais)}`,
    );
  }
  console.log(
    [
      `== appareil maître → liste d'un téléphone (hôte réel, ${PAR_MODULE} fiches par module, instantané complet relu)`,
      ...lignes,
      `charge (uptime) au début : ${avant}, à la fin : ${charge()}`,
    ].join('\n'),
  );
});

/** A phone holding requests from its own loopback address, refreshing its snapshot at each change. */
function telephone(token: string, adresse: string, arret: AbortSignal, rafraichis: { n: number }) {
  const obtenir = (chemin: string) =>
    new Promise<{ statut: number; corps: string }>((ok, ko) => {
      const requete = http.get(
        `${base}${chemin}`,
        { localAddress: adresse, headers: { Authorization: `Bearer ${token}` }, signal: arret },
        (r) => {
          let corps = '';
          r.setEncoding('utf8');
          r.on('data', (m: string) => (corps += m));
          r.on('end', () => ok({ statut: r.statusCode ?? 0, corps }));
        },
      );
      requete.on('error', ko);
    });
  return (async () => {
    let revision = -1;
    while (!arret.aborted) {
      try {
        const r = await obtenir(`/api/wifi/attente?revision=${revision}`);
        if (r.statut !== 200) throw new Error(`attente ${r.statut} ${r.corps}`);
        const nouvelle = (JSON.parse(r.corps) as { revision: number }).revision;
        if (nouvelle !== revision) {
          await obtenir('/api/wifi/snapshot');
          rafraichis.n++;
          revision = nouvelle;
        }
      } catch (e) {
        if (!arret.aborted) throw e;
      }
    }
  })();
}

it(`${PHONES} téléphones en requête tenue : commandes de l'appareil maître`, async () => {
  const commandes = async () => {
    const durees: number[] = [];
    for (let i = 0; i < 60; i++) {
      const t0 = performance.now();
      await hote.invoke(i % 2 === 0 ? 'etat_serveur_wifi' : 'tirer_mutations_wifi');
      durees.push(performance.now() - t0);
      await attendre(20);
    }
    return durees;
  };
  const avant = charge();
  // The owner's cycle keeps running throughout (its 2 s timer), as in the application.
  const seul = await commandes();
  const sessions = await Promise.all(Array.from({ length: PHONES }, (_, i) => connecter(1 + Math.floor(i / 10))));
  const arret = new AbortController();
  // Every phone's requests listen to this one signal.
  setMaxListeners(4 * PHONES, arret.signal);
  const rafraichis = { n: 0 };
  const telephones = sessions.map((s, i) => telephone(s.token, `127.0.0.${10 + i}`, arret.signal, rafraichis));
  // A phone that stops (refused, cut) ends the measure with its reason instead of waiting forever.
  const arretee = (t: Promise<void>) =>
    t.then(() => {
      throw new Error('téléphone arrêté');
    });
  await Promise.race([
    (async () => {
      while (rafraichis.n < PHONES) await attendre(20);
    })(),
    ...telephones.map(arretee),
  ]);
  const tenues = await commandes();
  // The owner saves every second: every phone is answered and reads the whole snapshot again.
  let enregistrements = 0;
  const sauvegardes = setInterval(
    () =>
      void page.evaluate((x) => (window as unknown as Fenetre).__mesures.enregistrer(x), `charge-${enregistrements++}`),
    1000,
  );
  const avecRafraichissements = await commandes();
  clearInterval(sauvegardes);
  arret.abort();
  await Promise.allSettled(telephones);
  await Promise.all(sessions.map((s) => new ApiClientLan((e, i) => fetch(base + e, i)).deconnecter(s.token)));
  console.log(
    [
      `== ${PHONES} téléphones connectés en requête tenue (chacun de sa propre adresse) : commandes de l'hôte (etat_serveur_wifi, tirer_mutations_wifi)`,
      `référence, aucun téléphone : ${resume(seul)}`,
      `${PHONES} requêtes tenues : ${resume(tenues)} ; objectif ≤ 50 ms`,
      `${PHONES} requêtes tenues, l'appareil maître enregistre chaque seconde (${rafraichis.n} instantanés relus par les téléphones) : ${resume(avecRafraichissements)} ; objectif ≤ 50 ms`,
      "route d'information face à nginx avec 20 requêtes tenues : TENUES=20 bench/lan_wrk.sh (objectif ≥ 0,5×)",
      `charge (uptime) au début : ${avant}, à la fin : ${charge()}`,
    ].join('\n'),
  );
});
