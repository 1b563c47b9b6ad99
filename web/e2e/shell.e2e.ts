import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { nouveauContexte } from './support/chromium';
import { DOSSIER_WEB } from './support/page-de-test';
import { creerProprietaire, retourFenetre, preparerApplication, titreAccueil } from './outils-application';

const estTelephone = (page: Page) =>
  page.evaluate(() => document.documentElement.classList.contains('zephal-apk-phone'));
const visible = (page: Page, testId: string) => page.getByTestId(testId).isVisible();

describe('shell: navigation, layouts and themes', () => {
  const env = preparerApplication();

  it('back closes the drawer first, then walks the history; home empties it', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);

    await page.getByTestId('nav-module2').click();
    await page.getByTestId('nav-aide').click();
    await page.getByTestId('nav-aide').click();
    await page.getByTestId('nav-module3').click();
    await page.getByTestId('bouton-parametres').click();
    await page.getByTestId('ecran-parametres').waitFor();

    // Tablet width: the header shows the back button and the menu button opens the drawer.
    await page.setViewportSize({ width: 800, height: 800 });
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId('drawer-modules').waitFor();
    await page.getByTestId('btn-retour-header').click();
    expect([await page.getByTestId('drawer-modules').count(), await visible(page, 'ecran-parametres')]).toEqual([
      0,
      true,
    ]);

    await page.getByTestId('btn-retour-header').click();
    expect(await page.locator('[data-testid="ecran-module"] h2').textContent()).toBe('Vols, hôtels et transferts');
    await retourFenetre(page);
    await page.getByTestId('ecran-aide').waitFor(); // "aide" twice in a row was pushed once
    await retourFenetre(page);
    expect(await page.locator('[data-testid="ecran-module"] h2').textContent()).toBe(
      'Dossier visa et pièces officielles',
    );
    await retourFenetre(page);
    await page.getByTestId('accueil').waitFor();
    await retourFenetre(page); // nothing before home
    await page.getByTestId('accueil').waitFor();

    await page.getByTestId('nav-module1').click();
    await page.getByTestId('nav-formation').click();
    await page.getByTestId('nav-accueil').click();
    await retourFenetre(page);
    await page.getByTestId('accueil').waitFor();
    await contexte.close();
  });

  it('phone mode: 639 px is a phone, 640 px is not, a 900 × 450 touch screen is', async () => {
    const bureau = await nouveauContexte(env.navigateur, { viewport: { width: 639, height: 800 } });
    const page = await bureau.newPage();
    await page.goto(env.serveur.url + '/');
    await page.getByTestId('bouton-creer-proprietaire').waitFor();
    expect(await estTelephone(page)).toBe(true);
    await page.setViewportSize({ width: 640, height: 800 });
    await expect.poll(() => estTelephone(page)).toBe(false);
    await page.setViewportSize({ width: 900, height: 450 });
    expect(await estTelephone(page)).toBe(false);
    await bureau.close();

    const tactile = await nouveauContexte(env.navigateur, {
      viewport: { width: 900, height: 450 },
      hasTouch: true,
      isMobile: true,
    });
    const paysage = await tactile.newPage();
    await paysage.goto(env.serveur.url + '/');
    await paysage.getByTestId('bouton-creer-proprietaire').waitFor();
    expect(await estTelephone(paysage)).toBe(true);
    await tactile.close();
  });

  it('phone: bottom bar, "Plus" drawer, contextual bar on secondary screens, keyboard hides the bar', async () => {
    const contexte = await nouveauContexte(env.navigateur, { telephone: true });
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);
    expect(await visible(page, 'barre-navigation-bas')).toBe(true);
    expect(await visible(page, 'bouton-theme')).toBe(false);
    expect(await page.locator('.zephal-puce').allTextContents()).toEqual([
      'République du Congo · FCFA',
      'proprietaire (Propriétaire)',
    ]);

    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('plus-aide').click();
    await page.getByTestId('barre-contextuelle-ecran').waitFor();
    expect(await page.getByTestId('barre-contextuelle-ecran').textContent()).toContain('Aide interactive');
    expect(await page.getByTestId('barre-navigation-bas').count()).toBe(0);
    await page.getByTestId('btn-retour-contextuel').click();
    await page.getByTestId('accueil').waitFor();

    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('plus-parametres').click();
    await page.getByTestId('btn-accueil-contextuel').click();
    await page.getByTestId('accueil').waitFor();

    await page.getByTestId('bas-module1').click();
    await expect.poll(() => page.getByTestId('bas-module1').getAttribute('aria-current')).toBe('page');
    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('plus-parametres').click();
    await page.getByTestId('param-nom-org').focus();
    await expect
      .poll(() => page.evaluate(() => document.documentElement.classList.contains('zephal-kb-open')))
      .toBe(true);
    await contexte.close();
  });

  it('theme per account and the home screen in light and dark, desktop and phone', async () => {
    const dossier = join(DOSSIER_WEB, 'test-results', 'captures');
    mkdirSync(dossier, { recursive: true });
    for (const [nom, options] of [
      ['bureau', {}],
      ['telephone', { telephone: true }],
    ] as const) {
      const contexte = await nouveauContexte(env.navigateur, options);
      const page = await contexte.newPage();
      await page.goto(env.serveur.url + '/');
      await creerProprietaire(page);
      await page.getByTestId('charger-exemples-accueil').click();
      await expect.poll(() => page.getByTestId('kpi-total-fiches').textContent()).toBe('15');
      expect(await page.getByTestId('charger-exemples-accueil').count()).toBe(0);
      await page.screenshot({ path: join(dossier, `accueil-${nom}-clair.png`) });

      if (nom === 'bureau') await page.getByTestId('bouton-theme').click();
      else {
        await page.getByTestId('btn-nav-plus').click();
        await page.getByTestId('plus-theme').click();
      }
      expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('sombre');
      await page.screenshot({ path: join(dossier, `accueil-${nom}-sombre.png`) });

      const id = await page.evaluate(() => sessionStorage.getItem('zephal-session-uid'));
      expect(
        await page.evaluate(
          (c) => [localStorage.getItem('zephal-theme'), localStorage.getItem(`zephal-theme-${c}`)],
          id,
        ),
      ).toEqual(['sombre', 'sombre']);
      await page.reload();
      await page.getByTestId('accueil').waitFor();
      expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('sombre');
      expect(await titreAccueil(page)).toBe('Tableau de bord — Mon Entreprise');
      await contexte.close();
    }
  });
});
