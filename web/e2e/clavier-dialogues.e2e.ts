// Keyboard users and dialogs: a form opens on its first field, a dialog takes the focus, keeps it
// (Tab and Shift+Tab cycle inside), closes on Escape (asking first when something was typed) and gives
// the focus back to the control that opened it.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { preparerApplication } from './outils-application';
import { ouvrirApplication, ouvrirModule, sansErreur } from './outils-modules';

const env = preparerApplication();

const focus = (page: Page) =>
  page.evaluate(() => {
    const actif = document.activeElement as HTMLElement | null;
    return {
      testId: actif?.dataset.testid ?? actif?.tagName ?? '',
      dansDialogue: actif?.closest('[role="dialog"]') !== null,
      dansFormulaire: actif?.closest('form.zephal-formulaire') !== null,
    };
  });

describe('dialogs hold the keyboard', () => {
  it('quick creation: focus in, Tab cycles inside, Escape asks once typed, focus back to the opener', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module2');
    await page.getByTestId('ajouter-module2').click();
    await expect.poll(async () => (await focus(page)).dansFormulaire).toBe(true);

    const ouvreur = page.getByTestId('creation-rapide-code_voyage');
    await ouvreur.focus();
    await page.keyboard.press('Enter');
    const dialogue = page.getByTestId('modale-creation-rapide');
    await dialogue.waitFor();
    await expect.poll(async () => (await focus(page)).dansDialogue).toBe(true);
    for (const touche of [...Array(40).fill('Tab'), ...Array(40).fill('Shift+Tab')]) {
      await page.keyboard.press(touche);
      expect(await focus(page)).toMatchObject({ dansDialogue: true });
    }

    // Nothing typed: Escape closes at once and the opener has the focus again.
    await page.keyboard.press('Escape');
    await dialogue.waitFor({ state: 'detached' });
    expect((await focus(page)).testId).toBe('creation-rapide-code_voyage');

    // Typed: Escape asks; "Continuer la saisie" keeps what was typed; "Abandonner" closes.
    await page.keyboard.press('Enter');
    await page.getByTestId('champ-qa-destination').fill('Lomé');
    await page.keyboard.press('Escape');
    await page.getByTestId('question-abandon-saisie').waitFor();
    expect(await dialogue.count()).toBe(1);
    await page.getByTestId('continuer-saisie-modale').click();
    expect(await page.getByTestId('champ-qa-destination').inputValue()).toBe('Lomé');
    await page.keyboard.press('Escape');
    await page.getByTestId('abandonner-saisie-modale').click();
    await dialogue.waitFor({ state: 'detached' });
    expect((await focus(page)).testId).toBe('creation-rapide-code_voyage');
    await sansErreur(s);
  });
});

describe('phone drawer, 375 × 812', () => {
  it('its last entry scrolls above the bottom bar, Escape closes it, and "Outils" and the drawer close each other', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { telephone: true });
    const { page } = s;
    await ouvrirModule(page, 'module2');
    await page.getByTestId('bouton-menu-mobile').click();
    const tiroir = page.getByTestId('drawer-modules');
    await tiroir.waitFor();
    const derniere = tiroir.locator('button').last();
    await derniere.scrollIntoViewIfNeeded();
    const boite = (await derniere.boundingBox())!;
    const barre = (await page.getByTestId('barre-navigation-bas').boundingBox())!;
    expect(boite.y + boite.height).toBeLessThanOrEqual(barre.y + 0.5);

    await page.keyboard.press('Escape');
    await tiroir.waitFor({ state: 'detached' });

    // The tools panel closes the drawer, and the reverse.
    await page.getByTestId('bouton-menu-mobile').click();
    await tiroir.waitFor();
    await page.evaluate(() => (document.querySelector('[data-testid="btn-outils-mobile"]') as HTMLElement).click());
    await tiroir.waitFor({ state: 'detached' });
    const outils = page.locator('.zephal-tiroir-outils');
    await outils.waitFor();
    await page.getByTestId('bouton-menu-mobile').click();
    await tiroir.waitFor();
    expect(await outils.count()).toBe(0);
    await sansErreur(s);
  });
});
