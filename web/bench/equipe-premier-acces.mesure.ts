// Prints how long a phone's first join takes, from opening the LAN host's
// address to its first module list drawn, against the real LAN host
// (host_stdio), in chromium slowed like a phone: CPU 4× slower and a fast-3G
// network (1.6 Mbit/s down, 750 kbit/s up, 150 ms latency). The phone already
// holds its session token (the login's key stretching costs the same whatever
// the data): what is measured is the page, its scripts, the snapshot and the
// first drawing. Measured on the five-year data set (20,000 records per
// module), with references in the same run: no record at all (what the page
// alone costs), the first 2,000 records per module, and the five years cut
// down to the first-join slice (team/hote/tranche.ts).
// Figures only: nothing is asserted on time.
//
//   cd web && npx vite build && npx vitest run -c vitest.bench.config.ts bench/equipe-premier-acces.mesure.ts
import { loadavg } from 'node:os';
import { gzipSync } from 'node:zlib';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouveauContexte, REGLE_HOTE_LAN } from '../e2e/support/chromium';
import { demarrerHoteStdio, type HoteStdio } from '../e2e/support/hote-stdio';
import { IDENTITE_PRODUIT } from '../core/identite';
import type { Fiche } from '../core/db/fiche';
import { CLE_JETON } from '../team/client/session-client';
import { trancher } from '../team/hote/tranche';
import { lireStatut } from '../team/hote/commandes-lan';
import { donneesCinqAns, REFERENCE_PAR_MODULE, STRUCTURE_CINQ_ANS } from './cinq-ans-semis';

const OBJECTIF_MS = 5000;
const s = (x: number) => `${(x / 1000).toFixed(2)} s`;
const charge = () =>
  loadavg()
    .map((x) => x.toFixed(2))
    .join(' ');
// The host only compares credential hashes: any hexadecimal text stands for one here.
const PIN = 'ab'.repeat(32);
const TELEPHONE = {
  id: 'banc-telephone',
  identifiant: 'telephone',
  nom_complet: 'Téléphone de mesure',
  role: 'operateur',
  actif: true,
  premier_acces: false,
  sel_hex: '00112233445566778899aabbccddeeff',
  pin_hash_hex: PIN,
};
/** Chrome's own "fast 3G" shape, at the figures of the goal. */
const RESEAU = { offline: false, latency: 150, downloadThroughput: 1_600_000 / 8, uploadThroughput: 750_000 / 8 };

let navigateur: Browser;
let hote: HoteStdio;
let port = 0;

function snapshot(tables: Record<string, readonly Fiche[]>): string {
  const { donnees } = donneesCinqAns();
  return JSON.stringify({
    app_nom: IDENTITE_PRODUIT.nom,
    app_version: IDENTITE_PRODUIT.version,
    identifiant_paquet: IDENTITE_PRODUIT.identifiantPaquet,
    structure: STRUCTURE_CINQ_ANS,
    comptes: [...donnees.comptes, TELEPHONE],
    invitations: [],
    tables,
    tombstones: [],
  });
}

async function publier(texte: string): Promise<void> {
  if (port === 0) {
    port = lireStatut(await hote.invoke('demarrer_serveur_wifi', { port: 0, snapshotJson: texte })).port;
    if (port === 0) throw new Error("le serveur Wi-Fi n'a pas démarré");
  } else await hote.invoke('maj_snapshot_wifi', { snapshotJson: texte });
}

async function jeton(): Promise<string> {
  const r = await fetch(`http://127.0.0.1:${port}/api/wifi/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ identifiant: TELEPHONE.identifiant, pin_hash_hex: PIN, device_label: 'banc' }),
  });
  const corps = (await r.json()) as { token?: string };
  if (!corps.token) throw new Error(`connexion refusée : ${JSON.stringify(corps)}`);
  return corps.token;
}

type Issue = { accueil: number; liste: number } | { echec: string; apres: number };

/**
 * A fresh phone (empty cache) opens the host: times to the home screen and to module 1's first rows,
 * or, when the snapshot does not arrive, what the phone shows instead (its join screen) and when.
 */
async function premierAcces(avecFiches: boolean): Promise<Issue> {
  const token = await jeton();
  const contexte = await nouveauContexte(navigateur, { telephone: true });
  await contexte.addInitScript(
    ([cle, valeur]) => {
      if (location.hostname === 'zephal-lan.test') sessionStorage.setItem(cle, valeur);
    },
    [CLE_JETON, token] as const,
  );
  const page = await contexte.newPage();
  const cdp = await contexte.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', RESEAU);
  const t0 = performance.now();
  const etape = (nom: string) => process.stderr.write(`  ${nom} après ${s(performance.now() - t0)}\n`);
  const coupures: string[] = [];
  page.on('requestfailed', (r) => {
    coupures.push(`${new URL(r.url()).pathname} ${r.failure()?.errorText ?? ''} après ${s(performance.now() - t0)}`);
  });
  try {
    await page.goto(`http://zephal-lan.test:${port}/`, { timeout: 900_000 });
    etape('page chargée');
    // The home screen, or the join screen again when the snapshot could not be read.
    await page
      .locator('[data-testid="accueil"], [data-testid="ecran-rejoindre-equipe"]')
      .first()
      .waitFor({ timeout: 900_000 });
    if (!(await page.getByTestId('accueil').isVisible())) {
      const apres = performance.now() - t0;
      const message = (await page.locator('[role="alert"], [role="status"]').allTextContents()).join(' ');
      return { echec: `écran de connexion « ${message.trim()} » ; ${coupures.join(', ')}`, apres };
    }
    await page.getByTestId('kpi-total-fiches').waitFor({ timeout: 900_000 });
    const accueil = performance.now() - t0;
    etape('accueil');
    // The phone's menu, then module 1 (ouvrirModule's steps, with room for a page busy for minutes).
    await page.getByTestId('bouton-menu-mobile').click({ timeout: 900_000 });
    await page.getByTestId('drawer-module1').click({ timeout: 900_000 });
    await page.getByTestId('compte-module1').waitFor({ timeout: 900_000 });
    // An empty list is drawn once the module screen shows its count.
    if (avecFiches) await page.getByTestId('btn-actions-ligne-module1').first().waitFor({ timeout: 900_000 });
    return { accueil, liste: performance.now() - t0 };
  } finally {
    await contexte.close();
  }
}

beforeAll(async () => {
  navigateur = await lancerChromium({ args: [REGLE_HOTE_LAN] });
});
afterAll(async () => {
  await navigateur?.close();
  await arreterHote();
});

async function arreterHote(): Promise<void> {
  if (!hote) return;
  await hote.invoke('arreter_serveur_wifi').catch(() => {});
  await hote.arreter();
  port = 0;
}

it("premier accès d'un téléphone : jusqu'à la première liste", { timeout: 3_600_000 }, async () => {
  const { donnees } = donneesCinqAns();
  const cinqAns = donnees.tables as Record<string, Fiche[]>;
  const reference = Object.fromEntries(
    Object.entries(cinqAns).map(([t, f]) => [t, f.slice(0, REFERENCE_PAR_MODULE)]),
  ) as Record<string, Fiche[]>;
  const tranche = trancher(cinqAns, new Date()).recentes;
  const vide = Object.fromEntries(Object.keys(cinqAns).map((t) => [t, []]));
  const cas: [string, Record<string, Fiche[]>][] = [
    ['plancher : aucune fiche (la page et ses scripts seuls)', vide],
    [`référence, ${REFERENCE_PAR_MODULE} fiches par module, instantané complet`, reference],
    ['cinq ans réduits à la tranche du premier accès (voyages en cours + 12 derniers mois)', tranche],
    ['cinq ans, instantané complet (avant la tranche)', cinqAns],
  ];
  const lignes: string[] = [];
  const avant = charge();
  // The real host, then one that waits 10 minutes for a client to take a byte: chromium's throttle
  // reads the answer in bursts, and the real host closes a connection that takes nothing for 5 s.
  for (const [passe, env] of [
    ['hôte réel', {}],
    [
      "hôte au délai d'écriture élargi à 10 min (ZEPHAL_LAN_DELAI_ECRITURE_MS)",
      { ZEPHAL_LAN_DELAI_ECRITURE_MS: '600000' },
    ],
  ] as const) {
    await arreterHote();
    hote = await demarrerHoteStdio(env);
    lignes.push(`-- ${passe}`);
    for (const [nom, tables] of cas) {
      const texte = snapshot(tables);
      await publier(texte);
      const fiches = Object.values(tables).reduce((n, f) => n + f.length, 0);
      const m = await premierAcces(fiches > 0);
      lignes.push(
        `${nom} : ${fiches} fiches, instantané ${Buffer.byteLength(texte)} octets` +
          ` (${gzipSync(texte).length} octets s'il était compressé en gzip, ce que l'hôte ne fait pas) ;` +
          ('echec' in m
            ? ` ÉCHEC après ${s(m.apres)} : ${m.echec}`
            : ` accueil ${s(m.accueil)}, première liste ${s(m.liste)}`) +
          ` (objectif ≤ ${s(OBJECTIF_MS)})`,
      );
      console.log(lignes.at(-1));
    }
  }
  console.log(
    [
      '== premier accès d’un téléphone, hôte réel, processeur 4× plus lent, réseau 1,6 Mbit/s / 750 kbit/s / 150 ms',
      ...lignes,
      `charge (uptime) au début : ${avant}, à la fin : ${charge()}`,
    ].join('\n'),
  );
});
