import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { nouveauContexte } from './support/chromium';
import { attendreTexte, creerProprietaire, lireStore, preparerApplication, titreAccueil } from './outils-application';

// A 1 × 1 transparent PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAfbLI3wAAAABJRU5ErkJggg==',
  'base64',
);

const variable = (page: Page, nom: string) =>
  page.evaluate((n) => document.documentElement.style.getPropertyValue(n), nom);

async function actionsJournal(page: Page): Promise<string[]> {
  const entrees = await lireStore<{ horodatage: string; action: string }>(page, 'journal');
  return entrees.sort((a, b) => a.horodatage.localeCompare(b.horodatage)).map((e) => e.action);
}

describe('settings screen', () => {
  const env = preparerApplication();

  it('country, live organisation name, unsaved edits lost on restart, image import and switches', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);
    await page.getByTestId('bouton-parametres').click();

    await page.getByTestId('param-pays').selectOption('SN');
    expect(await page.getByTestId('param-mentions').inputValue()).toBe('Sénégal\nDevise : FCFA (XOF)');
    await page.getByTestId('param-pays').selectOption('CD');
    expect(await page.getByTestId('param-mentions').inputValue()).toBe(
      'République démocratique du Congo\nDevise : CDF (CDF)',
    );
    await page.getByTestId('param-nom-org').fill('Agence Kivu');
    await page.getByTestId('nav-accueil').click();
    expect(await titreAccueil(page)).toBe('Tableau de bord — Agence Kivu');
    expect(await page.locator('.zephal-sous-titre').textContent()).toMatch(
      /^République démocratique du Congo · CDF · /,
    );

    // Not stored: a reload shows the stored name again.
    await page.reload();
    await page.getByTestId('accueil').waitFor();
    expect(await titreAccueil(page)).toBe('Tableau de bord — Mon Entreprise');

    await page.getByTestId('bouton-parametres').click();
    await page.getByTestId('param-nom-org').fill('Agence Kivu');
    await page.getByTestId('btn-sauver-structure').click();
    await attendreTexte(page, 'message-parametres', /Identité et préférences documentaires enregistrées\./);

    await page.getByTestId('fichier-logo').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: PNG });
    await attendreTexte(page, 'message-parametres', /Visuel importé et activé pour vos documents A4\./);
    expect(await page.getByTestId('switch-logo').isChecked()).toBe(true);
    expect(await page.getByAltText('Aperçu logo').getAttribute('src')).toMatch(/^data:image\/png;base64,/);
    await page.getByTestId('switch-signature').check();
    await expect
      .poll(() => actionsJournal(page))
      .toEqual(['INITIALISATION', 'MAJ_PARAMETRES', 'MAJ_PARAMETRES', 'MAJ_PARAMETRES']);

    await page.getByTestId('btn-retour-manuscrit').click();
    await attendreTexte(page, 'message-parametres', /Retour au manuscrit activé/);
    const [structure] = await lireStore<{ valeur: Record<string, unknown> }>(page, 'parametres');
    expect(structure.valeur).toMatchObject({
      nomOrganisme: 'Agence Kivu',
      paysCode: 'CG',
      afficherLogo: true,
      apposerSignature: false,
      apposerCachet: false,
    });
    expect(structure.valeur.logoDataUrl).toMatch(/^data:image\/png;base64,/);
    await contexte.close();
  });

  it('field height survives a restart; examples are generated and erased', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);
    await page.getByTestId('bouton-parametres').click();
    await page.getByTestId('slider-hauteur-champs').fill('56');
    expect(await variable(page, '--zephal-field-height')).toBe('56px');
    expect(await page.locator('label:has([data-testid="slider-hauteur-champs"]) .zephal-label').textContent()).toBe(
      'Hauteur (56 px)',
    );

    await page.getByTestId('btn-generer-exemples').click();
    await attendreTexte(page, 'message-parametres', '15 exemples créés.');
    await page.getByTestId('btn-effacer-exemples').click();
    await attendreTexte(page, 'message-parametres', '15 exemples supprimés (vos fiches réelles sont préservées).');

    // A restart of the application: a new window session, the PIN again, the same device storage.
    const apres = await contexte.newPage();
    await apres.goto(env.serveur.url + '/');
    await apres.getByTestId('login-pin').fill('123456');
    await apres.getByTestId('bouton-deverrouiller').click();
    await apres.getByTestId('accueil').waitFor();
    expect(await variable(apres, '--zephal-field-height')).toBe('56px');
    await contexte.close();
  });

  it('on a phone, 44/8 stored without the customised flag is read as 40/2', async () => {
    const contexte = await nouveauContexte(env.navigateur, { telephone: true });
    await contexte.addInitScript(() => {
      if (!sessionStorage.getItem('essai-prepare')) {
        sessionStorage.setItem('essai-prepare', '1');
        localStorage.setItem(
          'zephal-form-affichage-android',
          JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8 }),
        );
      }
    });
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await page.getByTestId('bouton-creer-proprietaire').waitFor();
    expect([await variable(page, '--zephal-field-height'), await variable(page, '--zephal-label-gap')]).toEqual([
      '40px',
      '2px',
    ]);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('zephal-form-affichage-android')))!)).toEqual({
      hauteurChampPx: 40,
      espacementLibellePx: 2,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    });
    await contexte.close();
  });
});
