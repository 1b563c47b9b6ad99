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
import { ouvrirApplication, ouvrirModule, sansErreur } from './outils-modules';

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
  const largeur = await page.evaluate(() => window.innerWidth);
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
