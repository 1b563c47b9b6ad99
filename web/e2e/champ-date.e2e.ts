import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte } from './support/chromium';
import { servirPageDeTest, type PageDeTest } from './support/page-de-test';

const MESSAGES = {
  jour: 'Le jour doit être compris entre 01 et 31.',
  mois: 'Le mois doit être compris entre 01 et 12.',
  format: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).',
  obligatoire: 'La date est obligatoire (format JJ/MM/AAAA).',
};

let navigateur: Browser;
let banc: PageDeTest;
let bureau: Page;
let telephone: BrowserContext | undefined;

beforeAll(async () => {
  [navigateur, banc] = await Promise.all([lancerChromium(), servirPageDeTest('e2e/pages/champ-date.html')]);
  bureau = await (await nouveauContexte(navigateur)).newPage();
});
afterEach(async () => {
  await telephone?.close();
  telephone = undefined;
});
afterAll(async () => {
  await navigateur?.close();
  await banc?.arreter();
});

/** Loads the bench page afresh: on the shared desktop page, or in a new phone context. */
async function ouvrir(parametres: Record<string, string> = {}, options: { telephone?: boolean } = {}): Promise<Page> {
  let page = bureau;
  if (options.telephone) {
    telephone = await nouveauContexte(navigateur, { telephone: true });
    page = await telephone.newPage();
  }
  await page.goto(`${banc.url}?${new URLSearchParams(parametres)}`);
  await page.getByTestId('champ-date_depart').waitFor();
  return page;
}

const champ = (page: Page) => page.getByTestId('champ-date_depart');
const erreur = (page: Page) => page.getByTestId('erreur-date-date_depart').textContent();
const valeur = (page: Page) => page.getByTestId('valeur').textContent();
const popover = (page: Page) => page.getByTestId('calendrier-popover-date_depart');
const selection = (page: Page) => champ(page).evaluate((e: HTMLInputElement) => [e.selectionStart, e.selectionEnd]);

describe('champ date : saisie', () => {
  it('masque la frappe, garde seulement les chiffres et convertit une date ISO collée', async () => {
    const page = await ouvrir();
    await champ(page).pressSequentially('20112026');
    expect(await champ(page).inputValue()).toBe('20/11/2026');
    expect(await valeur(page)).toBe('20/11/2026');
    expect(await erreur(page)).toBe('');

    await champ(page).fill('');
    await champ(page).pressSequentially('a2b0/c1');
    expect(await champ(page).inputValue()).toBe('20/1');

    await champ(page).fill('');
    await champ(page).focus();
    await page.keyboard.insertText('2026-11-20');
    expect(await champ(page).inputValue()).toBe('20/11/2026');
    expect(await valeur(page)).toBe('20/11/2026');
  });

  it('porte les attributs de mise en page et d’accessibilité', async () => {
    const page = await ouvrir({ requis: '1' });
    const enveloppe = page.locator('.zephal-field');
    expect(await enveloppe.getAttribute('class')).toBe('zephal-field court');
    expect(
      await enveloppe.evaluate((e) => [
        (e as HTMLElement).style.getPropertyValue('--zephal-ratio'),
        e.getAttribute('data-ratio-pct'),
        e.getAttribute('data-profil-largeur'),
        e.getAttribute('data-ligne-form'),
        e.getAttribute('data-mob-col'),
      ]),
    ).toEqual(['33%', '33', 'compact', '2', 'half']);
    expect(await page.locator('label[for="date_depart"]').textContent()).toBe('Date de départ *');
    expect(
      await champ(page).evaluate((e: HTMLInputElement) => [
        e.id,
        e.maxLength,
        e.inputMode,
        e.placeholder,
        e.dataset.dateFr,
      ]),
    ).toEqual(['date_depart', 10, 'numeric', 'JJ/MM/AAAA', '1']);
    const systeme = page.getByTestId('datepicker-date_depart');
    expect([await systeme.getAttribute('tabindex'), await systeme.getAttribute('aria-hidden')]).toEqual(['-1', 'true']);
  });

  it('sélectionne le segment sous le curseur au double clic', async () => {
    const page = await ouvrir({ valeur: '20/11/2026' });
    const boite = (await champ(page).boundingBox())!;
    // Horizontal position of the middle of the character at each index of the value.
    const milieux = await champ(page).evaluate((e: HTMLInputElement) => {
      const style = getComputedStyle(e);
      const mesure = document.createElement('canvas').getContext('2d')!;
      mesure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const debut = parseFloat(style.paddingLeft) + parseFloat(style.borderLeftWidth);
      return [...e.value].map(
        (_, i) =>
          debut +
          (mesure.measureText(e.value.slice(0, i)).width + mesure.measureText(e.value.slice(0, i + 1)).width) / 2,
      );
    });
    const x = (rang: number) => boite.x + milieux[Math.floor(rang)];
    await page.mouse.dblclick(x(8), boite.y + boite.height / 2);
    expect(await selection(page)).toEqual([6, 10]);
    await page.mouse.dblclick(x(4), boite.y + boite.height / 2);
    expect(await selection(page)).toEqual([3, 5]);
    await page.mouse.dblclick(x(0), boite.y + boite.height / 2);
    expect(await selection(page)).toEqual([0, 2]);
  });

  it('sélectionne le segment sous le curseur sur deux touchers rapprochés (téléphone)', async () => {
    const page = await ouvrir({ valeur: '20/11/2026' }, { telephone: true });
    const boite = (await champ(page).boundingBox())!;
    await page.touchscreen.tap(boite.x + boite.width - 10, boite.y + boite.height / 2);
    await page.touchscreen.tap(boite.x + boite.width - 10, boite.y + boite.height / 2);
    expect(await selection(page)).toEqual([6, 10]);
  });
});

describe('champ date : erreurs', () => {
  it.each([
    ['00', MESSAGES.jour],
    ['32', MESSAGES.jour],
    ['151', ''],
    ['1513', MESSAGES.mois],
    ['31022026', "La date 31/02/2026 n'existe pas dans le calendrier."],
    ['29022027', "La date 29/02/2027 n'existe pas dans le calendrier."],
    ['29022028', ''],
    ['15061899', "L'année doit être comprise entre 1900 et 2100."],
  ])('pendant la frappe de %j : %j', async (frappe, message) => {
    const page = await ouvrir();
    await champ(page).pressSequentially(frappe);
    expect(await erreur(page)).toBe(message);
    expect(await champ(page).getAttribute('aria-invalid')).toBe(String(message !== ''));
  });

  it('vérifie la date complète en quittant le champ', async () => {
    const page = await ouvrir({ requis: '1' });
    await champ(page).focus();
    await champ(page).blur();
    expect(await erreur(page)).toBe(MESSAGES.obligatoire);

    await champ(page).pressSequentially('1/1/2026');
    expect(await champ(page).inputValue()).toBe('11/20/26');
    expect(await erreur(page)).toBe(MESSAGES.mois);
    await champ(page).blur();
    expect(await erreur(page)).toBe(MESSAGES.format);
    expect(await champ(page).inputValue()).toBe('11/20/26');
  });

  it('montre l’erreur du formulaire tant que le champ n’a pas la sienne', async () => {
    const page = await ouvrir({ externe: 'Date hors du voyage.' });
    expect(await erreur(page)).toBe('Date hors du voyage.');
    await champ(page).pressSequentially('00');
    expect(await erreur(page)).toBe(MESSAGES.jour);
    await champ(page).fill('');
    await champ(page).pressSequentially('15');
    expect(await erreur(page)).toBe('Date hors du voyage.');
  });
});

describe('champ date : calendrier', () => {
  const mois = (page: Page) => page.getByTestId('cal-mois-date_depart').inputValue();
  const annee = (page: Page) => page.getByTestId('cal-annee-date_depart').inputValue();
  const ouvrirCalendrier = async (page: Page) => {
    await page.getByTestId('calendrier-date_depart').click();
    await popover(page).waitFor();
  };

  it('s’ouvre sur le mois de la valeur et choisit un jour', async () => {
    const page = await ouvrir({ valeur: '20/11/2026' });
    const bouton = page.getByTestId('calendrier-date_depart');
    expect(await bouton.getAttribute('aria-expanded')).toBe('false');
    await ouvrirCalendrier(page);
    expect(await bouton.getAttribute('aria-expanded')).toBe('true');
    expect(await popover(page).getAttribute('aria-label')).toBe('Calendrier Date de départ');
    expect([await mois(page), await annee(page)]).toEqual(['11', '2026']);
    expect(await page.getByTestId('datepicker-date_depart').inputValue()).toBe('2026-11-20');

    // Novembre 2026 commence un dimanche : six cases vides sous Lu … Sa.
    const grille = popover(page).locator('.zephal-calendrier-grille > *');
    expect(await grille.evaluateAll((cases) => cases.slice(0, 14).map((c) => c.textContent))).toEqual([
      'Lu',
      'Ma',
      'Me',
      'Je',
      'Ve',
      'Sa',
      'Di',
      '',
      '',
      '',
      '',
      '',
      '',
      '1',
    ]);
    expect(await popover(page).getByRole('button', { name: '20/11/2026' }).getAttribute('aria-pressed')).toBe('true');

    await page.getByTestId('cal-mois-date_depart').selectOption('2');
    await page.getByTestId('cal-annee-date_depart').selectOption('2028');
    await popover(page).getByRole('button', { name: '29/02/2028' }).click();
    expect(await valeur(page)).toBe('29/02/2028');
    expect(await popover(page).count()).toBe(0);
    expect(await page.getByTestId('datepicker-date_depart').inputValue()).toBe('2028-02-29');
  });

  it('s’ouvre sur le mois du jour quand la valeur n’est pas une date', async () => {
    const page = await ouvrir({ valeur: '31/02/2026' });
    await ouvrirCalendrier(page);
    const [m, a] = await page.evaluate(() => [String(new Date().getMonth() + 1), String(new Date().getFullYear())]);
    expect([await mois(page), await annee(page)]).toEqual([m, a]);
  });

  it('borne les décennies à 1920 et 2050', async () => {
    const page = await ouvrir({ valeur: '01/01/1931' });
    await ouvrirCalendrier(page);
    const moins = page.getByTestId('cal-decennie-moins-date_depart');
    const plus = page.getByTestId('cal-decennie-plus-date_depart');
    expect(await moins.getAttribute('title')).toBe('Reculer de 10 ans');
    await moins.click();
    expect(await annee(page)).toBe('1921');
    await moins.click();
    expect(await annee(page)).toBe('1920');
    await moins.click();
    expect(await annee(page)).toBe('1920');

    await page.getByTestId('cal-annee-date_depart').selectOption('2041');
    await plus.click();
    expect(await annee(page)).toBe('2050');
    await plus.click();
    expect(await annee(page)).toBe('2050');
    const annees = await page.getByTestId('cal-annee-date_depart').locator('option').allTextContents();
    expect([annees.length, annees[0], annees.at(-1)]).toEqual([131, '1920', '2050']);
  });

  it('« Aujourd’hui » pose la date du jour et efface l’erreur', async () => {
    const page = await ouvrir();
    await champ(page).pressSequentially('00');
    expect(await erreur(page)).toBe(MESSAGES.jour);
    await ouvrirCalendrier(page);
    await popover(page).getByRole('button', { name: "Aujourd'hui" }).click();
    const aujourdhui = await page.evaluate(() => {
      const d = new Date();
      return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
    });
    expect(await valeur(page)).toBe(aujourdhui);
    expect(await erreur(page)).toBe('');
    expect(await popover(page).count()).toBe(0);
  });

  it('se ferme sur Échap sans propager la touche, sur un clic dehors et sur « zephal-back-cal »', async () => {
    const page = await ouvrir({ valeur: '20/11/2026' });
    await page.evaluate(() => {
      (window as unknown as { echapsVus: number }).echapsVus = 0;
      window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') (window as unknown as { echapsVus: number }).echapsVus += 1;
      });
    });
    await ouvrirCalendrier(page);
    await page.keyboard.press('Escape');
    expect(await popover(page).count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { echapsVus: number }).echapsVus)).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe(
      'calendrier-date_depart',
    );

    await ouvrirCalendrier(page);
    await page.getByTestId('cal-annee-date_depart').selectOption('2030');
    await popover(page).locator('.zephal-calendrier-tete').first().click();
    expect(await popover(page).count()).toBe(1);
    await page.getByTestId('dehors').click();
    expect(await popover(page).count()).toBe(0);

    await ouvrirCalendrier(page);
    await page.evaluate(() => window.dispatchEvent(new Event('zephal-back-cal')));
    expect(await popover(page).count()).toBe(0);

    await ouvrirCalendrier(page);
    await popover(page).getByRole('button', { name: 'Fermer' }).click();
    expect(await popover(page).count()).toBe(0);
    expect(await valeur(page)).toBe('20/11/2026');
  });

  it('reprend la date choisie dans le sélecteur système', async () => {
    const page = await ouvrir({ requis: '1' });
    await ouvrirCalendrier(page);
    await popover(page).getByRole('button', { name: 'Système' }).click();
    await page.getByTestId('datepicker-date_depart').fill('2027-03-15');
    expect(await valeur(page)).toBe('15/03/2027');
    expect(await erreur(page)).toBe('');
    expect(await popover(page).count()).toBe(0);
  });
});
