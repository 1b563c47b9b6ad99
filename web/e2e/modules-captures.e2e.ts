// Screenshots of the module screen (list, record view, form) on desktop and phone, light and dark,
// for a person to look at; the test itself checks that nothing spills over the screen's width and
// that no two controls of a form row overlap. Files go to $ZEPHAL_CAPTURES or a temporary folder.
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium } from './support/chromium';
import type { ServeurStatique } from './support/serveur-statique';
import { servirApplication } from './outils-application';
import { estTelephone, ouvrirApplication, ouvrirModule, sansErreur } from './outils-modules';
import { nouveauContexte } from './support/chromium';

let navigateur: Browser;
let serveur: ServeurStatique;
const dossier = process.env.ZEPHAL_CAPTURES ?? mkdtempSync(join(tmpdir(), 'zephal-captures-modules-'));

beforeAll(async () => {
  mkdirSync(dossier, { recursive: true });
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
  console.log(`Captures de l'écran de module : ${dossier}`);
});

async function verifierMiseEnPage(page: Page) {
  // A phone's browser widens its layout viewport to fit wider content: the screen's width is the bound.
  const largeur = await page.evaluate(() => Math.min(window.innerWidth, screen.width));
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(largeur);
  // Fields of one grid never overlap one another.
  const grilles = await page.locator('.zephal-grille-form').evaluateAll((liste) =>
    liste.map((grille) =>
      Array.from(grille.children).map((c) => {
        const r = c.getBoundingClientRect();
        return { g: r.left, d: r.right, h: r.top, b: r.bottom };
      }),
    ),
  );
  for (const boites of grilles) {
    for (let i = 0; i < boites.length; i++) {
      for (let j = i + 1; j < boites.length; j++) {
        const [a, b] = [boites[i], boites[j]];
        const recouvrement = Math.min(a.d, b.d) - Math.max(a.g, b.g) > 1 && Math.min(a.b, b.b) - Math.max(a.h, b.h) > 1;
        expect(recouvrement).toBe(false);
      }
    }
  }
}

describe.each([
  ['bureau', false],
  ['telephone', true],
] as const)('captures %s', (nom, telephone) => {
  it.each(['clair', 'sombre'] as const)('thème %s', async (theme) => {
    const s = await ouvrirApplication(navigateur, serveur.url, { telephone });
    const { page } = s;
    await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
    const capture = async (vue: string) => {
      await verifierMiseEnPage(page);
      await page.screenshot({ path: join(dossier, `${nom}-${theme}-${vue}.png`), fullPage: true });
    };

    await ouvrirModule(page, 'module3');
    await capture('liste');
    if (telephone) await page.getByTestId('liste-module3').locator('tbody tr').first().locator('td').nth(1).click();
    else await page.getByTestId('ouvrir-ligne-module3').first().click();
    await page.getByTestId('fiche-module3').waitFor();
    await capture('fiche');
    await page.getByTestId('modifier-fiche-module3').click();
    await page.getByTestId('bouton-enregistrer').click();
    await page.getByTestId('liste-module3').waitFor();
    await page.getByTestId('ajouter-module3').click();
    await page.getByTestId('champ-compagnie_hotel').fill('');
    await page.getByTestId('bouton-enregistrer').click();
    await page.getByText('Le champ « Compagnie / Hôtel » est obligatoire.').waitFor();
    await capture('formulaire');
    await page.getByTestId('creation-rapide-code_voyage').click();
    await capture('creation-rapide');
    await sansErreur(s);
  });
});

/** Opens a screen of the shell: the side bar on desktops, the "Plus" drawer on phones. */
async function ouvrirEcran(page: Page, ecran: string): Promise<void> {
  if (await estTelephone(page)) {
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId(`drawer-${ecran}`).click();
  } else if (ecran === 'parametres') {
    await page.getByTestId('bouton-parametres').click();
  } else if (ecran === 'accueil') {
    await page.getByTestId('nav-accueil').click();
  } else {
    await page.getByTestId(`nav-${ecran}`).click();
  }
  // Screens load on first use: wait for this one before measuring it.
  await page.getByTestId(ecran === 'accueil' ? 'accueil' : `ecran-${ecran}`).waitFor();
}

// Every screen of the application, at both sizes and in both themes, for a person to look at.
describe.each([
  ['bureau', false],
  ['telephone', true],
] as const)('écrans %s', (nom, telephone) => {
  it.each(['clair', 'sombre'] as const)(
    'thème %s',
    async (theme) => {
      const prefixe = `${nom}-${theme}`;
      const themer = (page: Page) =>
        page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      const photo = async (page: Page, vue: string, pleinePage = true) => {
        await themer(page);
        await page.screenshot({ path: join(dossier, `${prefixe}-${vue}.png`), fullPage: pleinePage });
      };

      // The owner wizard, both steps, on a device that has no account yet.
      const contexte = await nouveauContexte(navigateur, { telephone });
      const neuve = await contexte.newPage();
      await neuve.goto(serveur.url + '/');
      await neuve.getByTestId('bouton-creer-proprietaire').waitFor();
      await photo(neuve, 'assistant-1');
      await neuve.getByTestId('champ-pays').selectOption('CM');
      await neuve.getByTestId('assistant-etape-2').click();
      await verifierMiseEnPage(neuve);
      await photo(neuve, 'assistant-2');
      await contexte.close();

      const s = await ouvrirApplication(navigateur, serveur.url, { telephone });
      const { page } = s;
      await themer(page);
      await photo(page, 'accueil');
      for (const id of ['module1', 'module2', 'module4', 'module5']) {
        await ouvrirModule(page, id);
        await verifierMiseEnPage(page);
        await photo(page, `liste-${id}`);
      }
      if (telephone) {
        await page.getByTestId('btn-outils-mobile').click();
        await photo(page, 'outils', false);
        await page.getByTestId('btn-outils-mobile').click();
        await page.getByTestId('btn-nav-plus').click();
        await photo(page, 'plus', false);
        await page.getByTestId('btn-nav-plus').click();
      }
      if (telephone) await page.getByTestId('btn-outils-mobile').click();
      await page.getByTestId('apercu-module5').click();
      await page.getByTestId('apercu-statut').waitFor();
      await photo(page, 'apercu-a4', false);
      await page.keyboard.press('Escape');
      await ouvrirModule(page, 'module1');
      await page.getByTestId('ajouter-module1').click();
      await page.getByTestId('calendrier-date_retour').click();
      await photo(page, 'calendrier', false);
      await page.keyboard.press('Escape');
      await page.getByTestId('bouton-annuler-formulaire').click();
      await page.getByTestId('liste-module1').waitFor();
      for (const ecran of ['parametres', 'equipe', 'journal', 'formation', 'aide', 'apropos']) {
        await ouvrirEcran(page, ecran);
        await verifierMiseEnPage(page);
        await photo(page, ecran);
      }
      await page.getByTestId('bouton-verrouiller').click();
      await page.getByTestId('login-pin').fill('000000');
      await page.getByTestId('bouton-deverrouiller').click();
      await page.getByText('Code PIN incorrect. Veuillez réessayer.').waitFor();
      await photo(page, 'pin');
      await sansErreur(s);
    },
    240_000,
  );
});
