// Nothing cut, nothing drawn outside its box, at 1200 × 800 and on a 375 × 812 phone: the list columns beside
// the sticky actions, the values of selects and reference fields, the phone's list rows and rate table, the
// restore comparison in its dialog, and the settings' messages beside the button that caused them.
import { readFileSync } from 'node:fs';
import { AxeBuilder } from '@axe-core/playwright';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { attendreTexte, preparerApplication } from './outils-application';
import { dansJours } from './outils-echeances';
import { attendreMessage, ouvrirApplication, ouvrirModule, sansErreur } from './outils-modules';

const env = preparerApplication();
const BUREAU = { viewport: { width: 1200, height: 800 } };
const TELEPHONE = { telephone: true };
const MODULES = ['module1', 'module2', 'module3', 'module4', 'module5'];

type Boite = { g: number; d: number; h: number; b: number };
const boite = async (page: Page, selecteur: string): Promise<Boite> => {
  const r = (await page.locator(selecteur).first().boundingBox())!;
  return { g: r.x, d: r.x + r.width, h: r.y, b: r.y + r.height };
};

/** Elements of the selector whose text is wider than their box ("En préparat", "VIZ-2026"). */
function textesCoupes(page: Page, selecteur: string): Promise<string[]> {
  return page
    .locator(selecteur)
    .evaluateAll((elements) =>
      elements
        .filter((e) => e.getClientRects().length > 0 && e.scrollWidth > e.clientWidth + 1)
        .map((e) => (e instanceof HTMLInputElement ? e.value : (e.textContent ?? '').trim())),
    );
}

/**
 * Selects whose chosen option does not show whole: each is compared with a copy that holds only that
 * option and takes its natural width.
 */
function selectsCoupes(page: Page, selecteur: string): Promise<string[]> {
  return page.locator(selecteur).evaluateAll((elements) =>
    (elements as HTMLSelectElement[])
      .filter((s) => s.getClientRects().length > 0)
      .filter((s) => {
        const copie = s.cloneNode(false) as HTMLSelectElement;
        copie.append(new Option(s.selectedOptions[0]?.text ?? ''));
        copie.style.cssText = 'width:auto;min-width:0;max-width:none;position:absolute;visibility:hidden';
        s.parentElement!.append(copie);
        const besoin = copie.offsetWidth;
        copie.remove();
        return besoin > s.offsetWidth + 1;
      })
      .map((s) => `${s.dataset.testid} « ${s.selectedOptions[0]?.text} »`),
  );
}

async function ouvrirParametres(page: Page, telephone: boolean): Promise<void> {
  if (telephone) {
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId('drawer-parametres').click();
  } else await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('ecran-parametres').waitFor();
}

describe('desktop lists at 1200 px', () => {
  it('every column shows its text whole beside the sticky actions', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, BUREAU);
    const { page } = s;
    for (const id of MODULES) {
      await ouvrirModule(page, id);
      const region = page.locator('.zephal-tableau-fiches');
      const { largeur, visible } = await region.evaluate((e) => ({ largeur: e.scrollWidth, visible: e.clientWidth }));
      expect([id, largeur]).toEqual([id, visible]);
      // No cell reaches under the actions column.
      const actions = await boite(page, `[data-testid="liste-${id}"] tbody td.zephal-col-actions`);
      const droites = await page
        .locator(`[data-testid="liste-${id}"] tr > :not(.zephal-col-actions)`)
        .evaluateAll((l) => l.map((e) => e.getBoundingClientRect().right));
      expect([id, Math.max(...droites) <= actions.g + 1]).toEqual([id, true]);
      expect([
        id,
        await textesCoupes(page, `[data-testid="liste-${id}"] td *, [data-testid="liste-${id}"] td`),
      ]).toEqual([id, []]);
    }
    await sansErreur(s);
  });
});

describe.each([
  ['1200 × 800', BUREAU],
  ['375 × 812', TELEPHONE],
] as const)('form values shown whole, %s', (_taille, options) => {
  it('selects, the trip reference and the calendar month', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, options);
    const { page } = s;
    const cas: [string, Record<string, string>][] = [
      ['module1', { motif_voyage: 'Tourisme / Vacances' }],
      ['module2', { type_piece: 'Attestation employeur / Congé' }],
      ['module5', { mode_paiement: 'Bureau de change', categorie_depense: 'Change devises EUR/USD' }],
    ];
    for (const [id, choix] of cas) {
      await ouvrirModule(page, id);
      await page.getByTestId(`ajouter-${id}`).click();
      for (const [cle, valeur] of Object.entries(choix)) await page.getByTestId(`champ-${cle}`).selectOption(valeur);
      if (id !== 'module1') await page.getByTestId('champ-code_voyage').fill('VIZ-2026-001');
      expect([id, await selectsCoupes(page, '.zephal-formulaire select, form select')]).toEqual([id, []]);
      expect([id, await textesCoupes(page, '[data-testid="champ-code_voyage"]')]).toEqual([id, []]);
      // December, the widest month, in the calendar's header.
      const calendrier = page.locator('[data-testid^="calendrier-date"]').first();
      await calendrier.click();
      await page.locator('[data-testid^="cal-mois-date"]').first().selectOption('12');
      expect([id, await selectsCoupes(page, 'select[data-testid^="cal-"]')]).toEqual([id, []]);
      await page.keyboard.press('Escape');
      await page.getByTestId('bouton-annuler-formulaire').click();
      if (await page.getByTestId('btn-abandonner-saisie').count())
        await page.getByTestId('btn-abandonner-saisie').click();
      await page.getByTestId(`liste-${id}`).waitFor();
    }
    await sansErreur(s);
  });
});

describe('phone, 375 × 812', () => {
  it('list rows show the code whole, what the record is about, its date and its status', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, TELEPHONE);
    const { page } = s;
    for (const id of MODULES) {
      await ouvrirModule(page, id);
      const lignes = await page
        .getByTestId(`liste-${id}`)
        .locator('tbody tr')
        .evaluateAll((l) =>
          l.map((tr) => {
            const texte = (selecteur: string) => tr.querySelector(selecteur)?.textContent?.trim() ?? '';
            return {
              code: texte('.zephal-code-ligne'),
              libelle: texte('.zephal-sous-titre-ligne').replace(/^EX/, ''),
              date: texte('.zephal-date-ligne'),
              statut: texte('.zephal-badge:not(.zephal-badge-exemple)'),
            };
          }),
        );
      expect(lignes).toHaveLength(3);
      for (const l of lignes) {
        expect([id, l.code]).toEqual([id, expect.stringMatching(/^[A-Z]{3}-[A-Z0-9]+-\d+$/)]);
        expect([id, l.libelle.length > 3, l.date]).toEqual([id, true, expect.stringMatching(/^\d{2}\/\d{2}\/\d{4}$/)]);
        expect([id, l.statut !== '']).toEqual([id, true]);
      }
      const liste = `[data-testid="liste-${id}"] tbody`;
      expect([
        id,
        await textesCoupes(page, `${liste} .zephal-code-ligne, ${liste} .zephal-badge, ${liste} .montant`),
      ]).toEqual([id, []]);
    }
    await sansErreur(s);
  });

  it('the rate table shows every column without scrolling sideways', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { ...TELEPHONE, exemples: false });
    const { page } = s;
    await ouvrirParametres(page, true);
    await page.getByTestId('taux-valeur').fill('605,50');
    await page.getByTestId('btn-ajouter-taux').click();
    await page.getByTestId('taux-USD').waitFor();
    const region = page.locator('#param-taux .zephal-table-defilante');
    const { largeur, visible } = await region.evaluate((e) => ({ largeur: e.scrollWidth, visible: e.clientWidth }));
    expect(largeur).toBeLessThanOrEqual(visible);
    expect(await textesCoupes(page, '#param-taux td, #param-taux th')).toEqual([]);
    await sansErreur(s);
  });
});

describe.each([
  ['1200 × 800', BUREAU, false],
  ['375 × 812', TELEPHONE, true],
] as const)('settings, %s', (_taille, options, telephone) => {
  it('backup message beside its button; the restore comparison inside its dialog, over a backdrop', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, options);
    const { page } = s;
    await ouvrirParametres(page, telephone);
    const phrase = 'Brazzaville, été 2026';
    await page.getByTestId('btn-exporter-sauvegarde').click();
    await page.getByTestId('input-phrase-sauvegarde').fill(phrase);
    await page.getByTestId('input-phrase-confirmation').fill(phrase);
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('confirmer-sauvegarde').click(),
    ]);
    const texteSauvegarde = readFileSync(await telechargement.path(), 'utf8');
    await attendreTexte(page, 'message-parametres', /^Sauvegarde chiffrée AES-256-GCM créée\./);
    // The message shows on screen, just under the card whose button made the backup.
    const hauteur = page.viewportSize()!.height;
    const message = await boite(page, '[data-testid="message-parametres"]');
    const carte = (await page
      .getByTestId('btn-exporter-sauvegarde')
      .evaluate((e) => e.closest('section')!.getBoundingClientRect().bottom))!;
    expect([message.h >= 0, message.b <= hauteur]).toEqual([true, true]);
    expect(message.h - carte).toBeGreaterThanOrEqual(0);
    expect(message.h - carte).toBeLessThan(24);

    await page.getByTestId('fichier-restaurer-sauvegarde').setInputFiles({
      name: 'sauvegarde.zephal.json',
      mimeType: 'application/json',
      buffer: Buffer.from(texteSauvegarde, 'utf8'),
    });
    await page.getByTestId('input-phrase-sauvegarde').fill(phrase);
    await page.getByTestId('confirmer-sauvegarde').click();
    await page.getByTestId('resume-restauration').waitFor();
    const largeur = page.viewportSize()!.width;
    const dialogue = await boite(page, '[role="dialog"]');
    expect([dialogue.g >= 0, dialogue.d <= largeur, dialogue.h >= 0, dialogue.b <= hauteur]).toEqual([
      true,
      true,
      true,
      true,
    ]);
    const tableau = await boite(page, '[data-testid="resume-restauration"] table');
    expect([tableau.g >= dialogue.g, tableau.d <= dialogue.d]).toEqual([true, true]);
    expect(
      await textesCoupes(page, '[data-testid="resume-restauration"] th, [data-testid="resume-restauration"] td'),
    ).toEqual([]);
    // The backdrop covers the whole screen and dims it.
    const fond = await boite(page, '.zephal-modale-fond');
    expect([fond.g, fond.h, fond.d, fond.b]).toEqual([0, 0, largeur, hauteur]);
    expect(await page.locator('.zephal-modale-fond').evaluate((e) => getComputedStyle(e).backgroundColor)).not.toMatch(
      /rgba\(0, 0, 0, 0\)|transparent/,
    );
    // Headings in order, in the dialog as on the screen behind it.
    const axe = await new AxeBuilder({ page }).withRules(['heading-order']).analyze();
    expect(axe.violations.map((v) => v.nodes.map((n) => n.target.join(' ')))).toEqual([]);
    await page.getByTestId('annuler-restauration').click();
    await sansErreur(s);
  }, 120_000);
});

describe('trip card after a template', () => {
  it('each deadline line is told apart by its holder', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { ...BUREAU, exemples: false });
    const { page } = s;
    const [depart, retour] = await Promise.all([dansJours(page, 25), dansJours(page, 35)]);
    await ouvrirModule(page, 'module1');
    await page.getByTestId('ajouter-module1').click();
    const champs = {
      code_voyage: 'VIZ-CARTE-1',
      destination: 'Lyon, France',
      voyageur_nom: 'Famille Diallo',
      date_depart: depart.replace(/\//g, ''),
      date_retour: retour.replace(/\//g, ''),
      nb_voyageurs: '2',
      montant_attendu: '3000000',
      montant_verse: '1000000',
    };
    for (const [cle, valeur] of Object.entries(champs)) await page.getByTestId(`champ-${cle}`).fill(valeur);
    await page.getByTestId('bouton-enregistrer').click();
    await attendreMessage(page, 'Enregistrement créé avec succès.');
    await page.getByTestId('nav-accueil').click();
    await page.getByTestId('appliquer-modele-VIZ-CARTE-1').click();
    const modale = page.getByTestId('modale-appliquer-modele');
    await modale.getByTestId('choix-modele').selectOption('depart-schengen');
    await modale.getByTestId('titulaire-0').fill('Awa Diallo');
    await modale.getByTestId('titulaire-1').fill('Moussa Diallo');
    await modale.getByTestId('confirmer-application').click();
    await attendreTexte(page, 'message-application-VIZ-CARTE-1', /pièce\(s\) visa/);
    const lignes = await page.getByTestId('carte-voyage-VIZ-CARTE-1').locator('.zephal-echeance').allTextContents();
    expect(lignes.length).toBeGreaterThan(0);
    expect(new Set(lignes).size).toBe(lignes.length);
    for (const l of lignes.filter((t) => /passeport/i.test(t) && !/valable/i.test(t)))
      expect(l).toMatch(/Awa Diallo|Moussa Diallo/);
    await sansErreur(s);
  });
});
