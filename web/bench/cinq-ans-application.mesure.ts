// Prints what a user waits for with five years of an agency's data (bench/cinq-ans.ts: 20,000
// records per module, 50,000 journal entries, 30 accounts), in chromium on the built application,
// each row beside its reference measured in the same run:
// - start → PIN screen drawn, against a database holding only the owner (goal: within 5 %);
// - unlock → home drawn, dashboard cards included (goal ≤ 1.5 s), against the first 2,000 records;
// - open a trip, modify it, save → "Modifications enregistrées." (goal ≤ 100 ms), against 2,000.
// The module list's keystroke is bench/modules-liste.mesure.ts (its five-year run).
// Figures only: nothing is asserted on time.
//
//   cd web && npx vite build && npx vitest run -c vitest.bench.config.ts bench/cinq-ans-application.mesure.ts
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import type { ServeurStatique } from '../e2e/support/serveur-statique';
import { servirApplication } from '../e2e/outils-application';
import { IDENTIFIANT_PROPRIETAIRE, PIN_CINQ_ANS } from './cinq-ans';
import { donneesCinqAns, semerApplication, type Contenu } from './cinq-ans-semis';

const TOURS = Number(process.env.ZEPHAL_TOURS ?? 5);

let navigateur: Browser;
let serveur: ServeurStatique;

beforeAll(async () => {
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
});

const charge = () =>
  `charge (uptime) ${loadavg()
    .map((x) => x.toFixed(1))
    .join(' ')}`;
const ms = (x: number) => `${x.toFixed(0)} ms`;
const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];

/** Notes, from the document's start, the frame after the PIN field first appears. */
const SONDE_PIN = () => {
  const fenetre = window as unknown as { __pinDessine?: number };
  const observateur = new MutationObserver(() => {
    if (!document.querySelector('[data-testid="login-pin"]')) return;
    observateur.disconnect();
    requestAnimationFrame(() => setTimeout(() => (fenetre.__pinDessine = performance.now()), 0));
  });
  observateur.observe(document, { subtree: true, childList: true });
  // The longest main-thread task since the benchmark last reset it.
  const taches = window as unknown as { __tacheMax: number };
  taches.__tacheMax = 0;
  new PerformanceObserver((liste) => {
    for (const e of liste.getEntries()) taches.__tacheMax = Math.max(taches.__tacheMax, e.duration);
  }).observe({ type: 'longtask' });
};

async function ouvrirAvec(contenu: Contenu) {
  const contexte = await nouveauContexte(navigateur);
  await contexte.addInitScript(SONDE_PIN);
  const page = await contexte.newPage();
  await page.goto(serveur.url + '/');
  await page.getByTestId('bouton-creer-proprietaire').waitFor();
  const semis = await semerApplication(page, contenu);
  await page.getByTestId('login-pin').waitFor({ timeout: 240_000 });
  return { contexte, page, semis };
}

async function demarrageJusquAuPin(page: Page): Promise<number> {
  await page.reload();
  await page.waitForFunction(() => (window as unknown as { __pinDessine?: number }).__pinDessine !== undefined, null, {
    timeout: 240_000,
  });
  return page.evaluate(() => (window as unknown as { __pinDessine: number }).__pinDessine);
}

/** Click on "Déverrouiller" → the frame that drew the dashboard's cards. */
async function deverrouillageJusquAccueil(
  page: Page,
): Promise<{ total: number; pin: number; lecture: number; calcul: number; premier: number }> {
  const identifiant = page.getByTestId('login-identifiant');
  if ((await identifiant.evaluate((e) => e.tagName)) === 'SELECT')
    await identifiant.selectOption(IDENTIFIANT_PROPRIETAIRE);
  else await identifiant.fill(IDENTIFIANT_PROPRIETAIRE);
  await page.getByTestId('login-pin').fill(PIN_CINQ_ANS);
  await page.evaluate(() => {
    performance.clearMarks();
    const bouton = document.querySelector('[data-testid="bouton-deverrouiller"]')!;
    bouton.addEventListener('click', () => performance.mark('mesure-clic'), { capture: true, once: true });
  });
  await page.getByTestId('bouton-deverrouiller').click();
  await page.getByTestId('accueil').waitFor({ timeout: 240_000 });
  await page.waitForFunction(() => performance.getEntriesByName('zephal-tableau-rendu').length > 0, null, {
    timeout: 240_000,
  });
  // A second drawing (the counts read again) belongs to the same wait.
  await page.waitForTimeout(1500);
  return page.evaluate(() => {
    const t = (nom: string) => performance.getEntriesByName(nom).map((e) => e.startTime);
    const clic = t('mesure-clic')[0];
    const rendus = t('zephal-tableau-rendu');
    const monte = t('zephal-session-ouverte').filter((x) => x > clic);
    // The dashboard's first read of the tables after the click, and its computation.
    const lecture = t('zephal-tableau-lecture').find((x) => x > clic) ?? NaN;
    const lu = t('zephal-tableau-lu').find((x) => x > lecture) ?? NaN;
    const calcule = t('zephal-tableau-calcule').find((x) => x > lu) ?? NaN;
    return {
      total: Math.max(...rendus) - clic,
      pin: (monte[0] ?? NaN) - clic,
      lecture: lu - lecture,
      calcul: calcule - lu,
      premier: (rendus.find((x) => x > clic) ?? NaN) - clic,
    };
  });
}

/** Opens the first trip of the list, modifies it and saves: click → success message. */
async function ouvrirEtEnregistrer(
  page: Page,
  i: number,
): Promise<{ ouverture: number; enregistrement: number; tacheApres: number }> {
  const t0 = Date.now();
  await page.getByTestId('ouvrir-ligne-module1').first().click();
  await page.getByTestId('fiche-module1').waitFor();
  const ouverture = Date.now() - t0;
  await page.getByTestId('modifier-fiche-module1').click();
  await page.getByTestId('champ-observations').fill(`Relance du client n° ${i}.`);
  await page.evaluate(() => {
    (window as unknown as { __tacheMax: number }).__tacheMax = 0;
    const bouton = document.querySelector('[data-testid="bouton-enregistrer"]')!;
    bouton.addEventListener('click', () => performance.mark('mesure-enregistrer'), { capture: true, once: true });
  });
  const attente = page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const observateur = new MutationObserver(() => {
          const texte = document.querySelector('[data-testid="message-info-module"]')?.textContent ?? '';
          if (!texte.includes('Modifications enregistrées.')) return;
          observateur.disconnect();
          requestAnimationFrame(() => {
            const clic = performance.getEntriesByName('mesure-enregistrer').at(-1)!.startTime;
            resolve(performance.now() - clic);
          });
        });
        observateur.observe(document.body, { subtree: true, childList: true, characterData: true });
      }),
  );
  await page.getByTestId('bouton-enregistrer').click();
  const enregistrement = await attente;
  await page.waitForTimeout(2000);
  const tacheApres = await page.evaluate(() => (window as unknown as { __tacheMax: number }).__tacheMax);
  return { ouverture, enregistrement, tacheApres };
}

interface Mesures {
  pin: number[];
  accueil: number[];
  hachage: number[];
  lecture: number[];
  calcul: number[];
  premier: number[];
  ouverture: number[];
  enregistrement: number[];
  tacheApres: number[];
  semis: number;
}

async function mesurer(contenu: Contenu, avecFiches: boolean): Promise<Mesures> {
  const { contexte, page, semis } = await ouvrirAvec(contenu);
  const m: Mesures = {
    pin: [],
    accueil: [],
    hachage: [],
    lecture: [],
    calcul: [],
    premier: [],
    ouverture: [],
    enregistrement: [],
    tacheApres: [],
    semis,
  };
  for (let i = 0; i < TOURS; i++) m.pin.push(await demarrageJusquAuPin(page));
  for (let i = 0; i < Math.min(3, TOURS); i++) {
    // Without the window session's marker, a reload asks for the PIN again.
    await page.evaluate(() => sessionStorage.clear());
    await page.reload();
    await page.getByTestId('login-pin').waitFor({ timeout: 240_000 });
    const d = await deverrouillageJusquAccueil(page);
    m.accueil.push(d.total);
    m.hachage.push(d.pin);
    m.lecture.push(d.lecture);
    m.calcul.push(d.calcul);
    m.premier.push(d.premier);
  }
  if (avecFiches) {
    await page.getByTestId('nav-module1').click();
    await page.getByTestId('liste-module1').waitFor({ timeout: 240_000 });
    for (let i = 0; i < TOURS; i++) {
      const e = await ouvrirEtEnregistrer(page, i);
      m.ouverture.push(e.ouverture);
      m.enregistrement.push(e.enregistrement);
      m.tacheApres.push(e.tacheApres);
    }
  }
  await contexte.close();
  return m;
}

it('cinq ans de données : démarrage, déverrouillage, enregistrement', async () => {
  const debut = charge();
  const { generation } = donneesCinqAns();
  const vide = await mesurer('proprietaire-seul', false);
  const reference = await mesurer('reference', true);
  const cinq = await mesurer('cinq-ans', true);
  const vide2 = await mesurer('proprietaire-seul', false);
  const pinVide = Math.min(mediane(vide.pin), mediane(vide2.pin));
  const ecart = ((mediane(cinq.pin) - pinVide) / pinVide) * 100;
  console.log(
    [
      `== cinq ans (20 000 fiches par module, 50 000 entrées de journal, 30 comptes), ${TOURS} mesures par ligne ; au début ${debut}`,
      `données prêtes en ${ms(generation)} ; écriture dans la base de la page : ${ms(cinq.semis)}`,
      `démarrage → écran PIN dessiné : ${ms(mediane(cinq.pin))} ; référence base vide (propriétaire seul) ${ms(pinVide)} ;` +
        ` écart ${ecart.toFixed(1)} % (objectif ≤ 5 %)`,
      `déverrouillage → accueil dessiné, tableau de bord compris : ${ms(mediane(cinq.accueil))} (objectif ≤ 1 500 ms) ;` +
        ` référence 2 000 fiches par module ${ms(mediane(reference.accueil))}, base vide ${ms(mediane(vide.accueil))} ;` +
        ` dont clic → session ouverte (hachage du PIN) ${ms(mediane(cinq.hachage))}, premier dessin du tableau` +
        ` ${ms(mediane(cinq.premier))}, lecture des tables ${ms(mediane(cinq.lecture))} (référence 2 000` +
        ` ${ms(mediane(reference.lecture))}), calcul ${ms(mediane(cinq.calcul))}`,
      `ouvrir une fiche (clic → fiche affichée, vu par le test) : ${ms(mediane(cinq.ouverture))} ; référence 2 000 ${ms(mediane(reference.ouverture))}`,
      `enregistrer (clic → « Modifications enregistrées. » dessiné) : ${ms(mediane(cinq.enregistrement))}, max ${ms(Math.max(...cinq.enregistrement))}` +
        ` (objectif ≤ 100 ms) ; référence 2 000 ${ms(mediane(reference.enregistrement))} ; tâche la plus longue du fil` +
        ` de l'interface dans les 2 s (comptages de l'accueil) : médiane ${ms(mediane(cinq.tacheApres))}, référence 2 000 ${ms(mediane(reference.tacheApres))}`,
      `à la fin ${charge()}`,
    ].join('\n'),
  );
}, 1_800_000);
