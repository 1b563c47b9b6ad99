// Prints how fast the module list answers with 5,000 trips in module 1, in chromium on the built
// application: a keystroke in the search field and a click on a sort heading, each timed from the
// input event to the list's update and to the next frame, beside a bare text input measured in the
// same page (the browser's own keystroke-to-frame time). The same list is measured twice in the run:
// every amount in the organisation's currency, then amounts in mixed currencies (euros at the parity,
// dollars at a table rate, some dollars without rate); the goal is mixed within 10 % of the first.
// Figures only: nothing is asserted on time.
//
// A last run measures the same on five years of an agency (bench/cinq-ans.ts: 20,000 trips).
//
//   cd web && npx vite build && npx vitest run -c vitest.bench.config.ts bench/modules-liste.mesure.ts
//   cd web && npx vite build && npx vitest run -c vitest.bench.config.ts bench/modules-liste.mesure.ts -t 'cinq ans'
import { loadavg } from 'node:os';
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte } from '../e2e/support/chromium';
import type { ServeurStatique } from '../e2e/support/serveur-statique';
import { creerProprietaire, servirApplication } from '../e2e/outils-application';
import { calculerChamps } from '../core/catalogue/champs';
import { moduleParId } from '../core/catalogue';
import { IDENTIFIANT_PROPRIETAIRE, PIN_CINQ_ANS } from './cinq-ans';
import { semerApplication } from './cinq-ans-semis';

const NOMBRE_FICHES = 5000;
const VILLES = [
  'Dakar, Sénégal',
  'Paris, France',
  'Montréal, Canada',
  'Dubaï, Émirats',
  'Lomé, Togo',
  'Abidjan, Côte d’Ivoire',
];
const STATUTS = ['En préparation', 'Visa obtenu', 'Prêt au départ', 'Effectué'];

let navigateur: Browser;
let serveur: ServeurStatique;

beforeAll(async () => {
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
});

/** A third of the budgets in euros, a third of the financed amounts in dollars (one in ten without rate). */
function enDevises(fiche: Record<string, unknown>, i: number): Record<string, unknown> {
  const voyages = moduleParId('module1')!;
  const avecDevises: Record<string, unknown> = { ...fiche };
  if (i % 3 === 0) {
    avecDevises.montant_attendu_devise = 'EUR';
    avecDevises.montant_attendu_origine = (Number(fiche.montant_attendu) / 656).toFixed(2);
    avecDevises.montant_attendu_taux = '655.957';
    avecDevises.montant_attendu_taux_date = '01/12/2026';
  }
  if (i % 3 === 1) {
    avecDevises.montant_verse_devise = 'USD';
    avecDevises.montant_verse_origine = (Number(fiche.montant_verse) / 600).toFixed(2);
    if (i % 10 !== 1) {
      avecDevises.montant_verse_taux = '600.25';
      avecDevises.montant_verse_taux_date = '01/12/2026';
    }
  }
  return calculerChamps(voyages, avecDevises);
}

function fiches(mixte: boolean): Record<string, unknown>[] {
  return Array.from({ length: NOMBRE_FICHES }, (_, i) => {
    const attendu = 100_000 + ((i * 7919) % 4_000_000);
    const verse = (i * 104_729) % attendu;
    const jour = String((i % 28) + 1).padStart(2, '0');
    const mois = String((i % 12) + 1).padStart(2, '0');
    return {
      id: `bench-${i}`,
      op_uuid: `op-bench-${i}`,
      version_enregistrement: 1,
      cree_le: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString(),
      modifie_le: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString(),
      est_exemple: false,
      est_formation: false,
      code_voyage: `VIZ-2026-${String(i).padStart(4, '0')}`,
      destination: VILLES[i % VILLES.length],
      motif_voyage: 'Tourisme / Vacances',
      voyageur_nom: `Voyageur ${i}`,
      date_depart: `${jour}/${mois}/${2026 + (i % 3)}`,
      date_retour: `${jour}/${mois}/${2027 + (i % 3)}`,
      nb_voyageurs: (i % 4) + 1,
      montant_attendu: attendu,
      montant_verse: verse,
      reste_a_payer: attendu - verse,
      statut: STATUTS[i % STATUTS.length],
      observations: `Observation numéro ${i} avec quelques mots pour la recherche.`,
    };
  }).map((fiche, i) => (mixte ? enDevises(fiche, i) : fiche));
}

async function remplir(page: Page, mixte: boolean) {
  await page.evaluate(
    (lignes) =>
      new Promise<void>((resolve, reject) => {
        const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const base = ouverture.result;
          const transaction = base.transaction('voyages_projets', 'readwrite');
          const store = transaction.objectStore('voyages_projets');
          for (const ligne of lignes) store.put(ligne);
          transaction.oncomplete = () => {
            base.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    fiches(mixte),
  );
}

/**
 * Arms a probe in the page: the next `evenement` on an element matching `cible` starts the clock;
 * the first change under `observe` stops the "list updated" time and the frame after it the
 * "frame" time. Resolves with both, in milliseconds.
 */
function armerSonde(page: Page, evenement: string, cible: string, observe: string) {
  return page.evaluate(
    ([nomEvenement, selecteurCible, selecteurObserve]) =>
      new Promise<{ liste: number; image: number }>((resolve) => {
        let debut = 0;
        const demarrer = (e: Event) => {
          if ((e.target as Element).closest(selecteurCible)) debut = performance.now();
        };
        document.addEventListener(nomEvenement, demarrer, { capture: true, once: true });
        const observateur = new MutationObserver(() => {
          if (debut === 0) return;
          observateur.disconnect();
          const liste = performance.now() - debut;
          requestAnimationFrame(() => setTimeout(() => resolve({ liste, image: performance.now() - debut }), 0));
        });
        observateur.observe(document.querySelector(selecteurObserve)!, {
          subtree: true,
          childList: true,
          characterData: true,
          attributes: true,
        });
        // An input that changes nothing shows nothing: it is left out of the figures.
        setTimeout(() => {
          observateur.disconnect();
          resolve({ liste: Number.NaN, image: Number.NaN });
        }, 3000);
      }),
    [evenement, cible, observe] as const,
  );
}

const mediane = (valeurs: number[]) => {
  const mesurees = valeurs.filter(Number.isFinite).sort((a, b) => a - b);
  return mesurees[Math.floor(mesurees.length / 2)];
};
const maximum = (valeurs: number[]) => Math.max(...valeurs.filter(Number.isFinite));
const ms = (x: number) => `${x.toFixed(1)} ms`;

interface Mesure {
  frappe: number;
  tri: number;
}

it(`liste de ${NOMBRE_FICHES} voyages : frappe dans la recherche et clic de tri, en FCFA puis en devises mêlées`, async () => {
  // Measured twice each, in the order A B B A, so that neither kind always runs on a warmer or a more
  // loaded browser; the lower of the two medians is kept.
  const a1 = await mesurer(false);
  const b1 = await mesurer(true);
  const b2 = await mesurer(true);
  const a2 = await mesurer(false);
  const meilleure = (x: Mesure, y: Mesure): Mesure => ({
    frappe: Math.min(x.frappe, y.frappe),
    tri: Math.min(x.tri, y.tri),
  });
  const aujourdhui = meilleure(a1, a2);
  const mixte = meilleure(b1, b2);
  const ecart = (a: number, b: number) => `${(((b - a) / a) * 100).toFixed(1)} %`;
  console.log(
    [
      `== devises mêlées / organisation seule, meilleure de deux mesures chacune (objectif : écart ≤ 10 %) ; charge ${loadavg()[0].toFixed(1)}`,
      `frappe → image suivante : ${ms(mixte.frappe)} / ${ms(aujourdhui.frappe)} (écart ${ecart(aujourdhui.frappe, mixte.frappe)})`,
      `clic de tri → image suivante : ${ms(mixte.tri)} / ${ms(aujourdhui.tri)} (écart ${ecart(aujourdhui.tri, mixte.tri)})`,
    ].join('\n'),
  );
}, 600_000);

async function mesurer(mixte: boolean): Promise<Mesure> {
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(serveur.url + '/');
  await creerProprietaire(page);
  await remplir(page, mixte);
  const titre = `${NOMBRE_FICHES} fiches dans le module 1, ${mixte ? 'montants en devises mêlées' : "montants dans la devise de l'organisation"}`;
  const mesure = await mesurerListe(page, titre);
  await contexte.close();
  return mesure;
}

it('cinq ans : 20 000 voyages, frappe dans la recherche et clic de tri', async () => {
  const debut = loadavg()[0].toFixed(1);
  const contexte = await nouveauContexte(navigateur);
  const page = await contexte.newPage();
  await page.goto(serveur.url + '/');
  await page.getByTestId('bouton-creer-proprietaire').waitFor();
  await semerApplication(page, 'cinq-ans');
  await page.getByTestId('login-identifiant').selectOption(IDENTIFIANT_PROPRIETAIRE);
  await page.getByTestId('login-pin').fill(PIN_CINQ_ANS);
  await page.getByTestId('bouton-deverrouiller').click();
  await page.getByTestId('accueil').waitFor({ timeout: 240_000 });
  const m = await mesurerListe(
    page,
    `cinq ans d'une agence, 20 000 voyages (objectif : frappe → image ≤ 1,2 × le champ nu) ; charge au début ${debut}`,
  );
  console.log(
    `frappe → image / champ nu : rapport ${(m.frappe / m.reference).toFixed(2)} (objectif ≤ 1,2) ; charge à la fin ${loadavg()[0].toFixed(1)}`,
  );
  await contexte.close();
}, 900_000);

async function mesurerListe(page: Page, titre: string): Promise<Mesure & { reference: number }> {
  const debutOuverture = Date.now();
  await page.getByTestId('nav-module1').click();
  await page.getByTestId('liste-module1').waitFor({ timeout: 240_000 });
  const ouverture = Date.now() - debutOuverture;

  // Reference: the browser's own keystroke-to-frame time on a bare input in the same page.
  await page.evaluate(() => {
    const nu = document.createElement('input');
    nu.id = 'reference-nue';
    document.body.append(nu);
  });
  const reference: number[] = [];
  for (const touche of 'abcdefgh') {
    const sonde = armerSonde(page, 'keydown', '#reference-nue', '#reference-nue');
    await page.evaluate(() => {
      const nu = document.getElementById('reference-nue')!;
      // A text node change stands for the field's own repaint, which a MutationObserver cannot see.
      nu.addEventListener('input', () => nu.setAttribute('data-n', String(Math.random())), { once: true });
    });
    await page.evaluate(() => document.getElementById('reference-nue')!.focus());
    await page.keyboard.press(touche);
    reference.push((await sonde).image);
  }

  // Each keystroke changes the visible list: "d", "da", "dak", then back and "m", "mo"...
  const frappes: { liste: number; image: number }[] = [];
  const champ = page.getByTestId('recherche-module1');
  for (const suite of ['dak', 'mon', 'lom', 'par']) {
    await champ.fill('');
    await page.waitForTimeout(50);
    for (const touche of suite) {
      const sonde = armerSonde(page, 'keydown', '[data-testid="recherche-module1"]', '[data-testid="ecran-module"]');
      await champ.press(touche);
      frappes.push(await sonde);
    }
  }
  await champ.fill('');
  await page.waitForTimeout(100);

  const tris: { liste: number; image: number }[] = [];
  for (const cle of ['destination', 'reste_a_payer', 'date_depart', 'destination', 'motif_voyage', 'code_voyage']) {
    const sonde = armerSonde(page, 'click', `[data-testid="trier-${cle}"]`, '[data-testid="liste-module1"] tbody');
    await page.getByTestId(`trier-${cle}`).click();
    tris.push(await sonde);
  }

  const lignes = await page.getByTestId('liste-module1').locator('tbody tr').count();
  const ref = mediane(reference);
  const rapport = (x: number) => (x / ref).toFixed(1);
  console.log(
    [
      `== ${titre} (${lignes} lignes dessinées)` +
        ` ; ${frappes.filter((f) => Number.isFinite(f.liste)).length}/${frappes.length} frappes et` +
        ` ${tris.filter((t) => Number.isFinite(t.liste)).length}/${tris.length} tris mesurés`,
      `ouverture du module jusqu'à la liste : ${ms(ouverture)} (vue par le test, protocole compris)`,
      `référence (champ nu, touche → image) : médiane ${ms(ref)}`,
      `frappe → liste à jour : médiane ${ms(mediane(frappes.map((f) => f.liste)))}, max ${ms(maximum(frappes.map((f) => f.liste)))}`,
      `frappe → image suivante : médiane ${ms(mediane(frappes.map((f) => f.image)))} (rapport ${rapport(mediane(frappes.map((f) => f.image)))}), max ${ms(maximum(frappes.map((f) => f.image)))}`,
      `clic de tri → liste triée : médiane ${ms(mediane(tris.map((t) => t.liste)))}, max ${ms(maximum(tris.map((t) => t.liste)))}`,
      `clic de tri → image suivante : médiane ${ms(mediane(tris.map((t) => t.image)))} (rapport ${rapport(mediane(tris.map((t) => t.image)))}), max ${ms(maximum(tris.map((t) => t.image)))}`,
    ].join('\n'),
  );
  return { frappe: mediane(frappes.map((f) => f.image)), tri: mediane(tris.map((t) => t.image)), reference: ref };
}
