// What users met on phones and desktops, checked as they met it: menus reachable inside a 375 × 812
// screen, rows that tell records apart, list headings and actions on one line, forms whose
// messages and drafts behave, dates in order, references that say what they point at, and the
// owner wizard and PIN screen.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { attendreTexte, preparerApplication } from './outils-application';
import { attendreMessage, ouvrirApplication, ouvrirModule, sansErreur, texte } from './outils-modules';
import { nouveauContexte } from './support/chromium';

const env = preparerApplication();

type Boite = { g: number; d: number; h: number; b: number };
const boites = (page: Page, selecteur: string) =>
  page.locator(selecteur).evaluateAll((elements) =>
    elements
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => {
        const r = e.getBoundingClientRect();
        return { g: r.left, d: r.right, h: r.top, b: r.bottom };
      }),
  ) as Promise<Boite[]>;

describe('phone, 375 × 812', () => {
  it('every "Outils" entry of modules 2 to 5 and every "Plus" entry can be reached', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { telephone: true });
    const { page } = s;
    const { largeur, hauteur } = await page.evaluate(() => ({
      largeur: window.innerWidth,
      hauteur: window.innerHeight,
    }));
    const barreBas = (await boites(page, '[data-testid="barre-navigation-bas"]'))[0];
    for (const id of ['module2', 'module3', 'module4', 'module5']) {
      await ouvrirModule(page, id);
      await page.getByTestId('btn-outils-mobile').click();
      const entrees = await boites(page, '.zephal-tiroir-outils button, .zephal-tiroir-outils select');
      expect(entrees.length).toBeGreaterThanOrEqual(4);
      for (const b of entrees) {
        expect([id, b.g >= 0, b.d <= largeur, b.h >= 0, b.b <= barreBas.h + 0.5]).toEqual([id, true, true, true, true]);
      }
      await page.getByTestId('btn-outils-mobile').click();
    }
    await page.getByTestId('btn-nav-plus').click();
    const entrees = await boites(page, '[data-testid="drawer-plus"] button');
    const derniere = entrees.at(-1)!;
    expect(derniere.b).toBeLessThanOrEqual(barreBas.h + 0.5);
    expect(derniere.b).toBeLessThanOrEqual(hauteur);
    await page.getByTestId('btn-nav-plus').click();
    // The calendar of the right-hand date field opens inside the screen too.
    await ouvrirModule(page, 'module1');
    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('calendrier-date_retour').click();
    const calendrier = (await boites(page, '[data-testid="calendrier-popover-date_retour"]'))[0];
    expect([calendrier.g >= 0, calendrier.d <= largeur, calendrier.h >= 0, calendrier.b <= hauteur]).toEqual([
      true,
      true,
      true,
      true,
    ]);
    await sansErreur(s);
  });

  it('visa rows say what each piece is and for which trip; the list starts high', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { telephone: true });
    const { page } = s;
    await ouvrirModule(page, 'module2');
    const sousTitres = await page.getByTestId('sous-titre-ligne-module2').allTextContents();
    expect(sousTitres).toHaveLength(3);
    expect(new Set(sousTitres).size).toBe(3);
    expect(sousTitres.join('|')).toContain('Paris & Lyon, France');
    // The reference is shown whole on its own line.
    const codes = await page
      .locator('.zephal-liste-compacte tbody .zephal-code-ligne')
      .evaluateAll((l) => l.map((e) => e.scrollWidth <= e.clientWidth + 1));
    expect(codes).toEqual([true, true, true]);
    // Heading, count, tools and indicators leave room for four rows (code, what, date) above the bottom bar.
    const premiereLigne = (await boites(page, '.zephal-liste-compacte tbody tr'))[0];
    const barreBas = (await boites(page, '[data-testid="barre-navigation-bas"]'))[0];
    expect(barreBas.h - premiereLigne.h).toBeGreaterThanOrEqual(4 * (premiereLigne.b - premiereLigne.h) - 1);
    await sansErreur(s);
  });

  it('wizard: errors belong to their step, the city follows the country, the PIN is typed twice', async () => {
    const contexte = await nouveauContexte(env.navigateur, { telephone: true });
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await page.getByTestId('champ-pin').fill('123456');
    await page.getByTestId('champ-pin-confirmation').fill('123465');
    await page.getByTestId('bouton-creer-proprietaire').click();
    await page.getByText('Les deux codes PIN ne correspondent pas.').waitFor();
    await page.getByTestId('champ-pays').selectOption('CM');
    await page.getByTestId('assistant-etape-2').click();
    expect(await page.locator('.zephal-assistant .zephal-error').textContent()).toBe('');
    expect(await page.getByTestId('champ-ville-signature').inputValue()).toBe('Yaoundé');
    // Step 2 is not squeezed: every field shows its value whole.
    const coupes = await page
      .locator('.zephal-assistant input')
      .evaluateAll((l) => l.map((e) => (e as HTMLInputElement).scrollWidth > (e as HTMLInputElement).clientWidth + 1));
    expect(coupes.some(Boolean)).toBe(false);
    await page.getByTestId('champ-ville-signature').fill('Douala');
    await contexte.close();
  });
});

describe('desktop, 1200 × 800', () => {
  it('list: references say what they point at, Actions on one line, date headings unbroken', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module2');
    const cellules = await page.getByTestId('liste-module2').locator('tbody tr td:nth-child(3)').allTextContents();
    expect(cellules).toContain('VIZ-2026-001 · Paris & Lyon, France');
    await page.getByTestId('trier-date_rdv').click();
    const entete = page.getByTestId('trier-date_rdv');
    expect(await entete.textContent()).toMatch(/\[(A-Z|Z-A)\]$/);
    // A date heading breaks only after its " / ": the last part and the sort mark share one line.
    const hauteurLigne = await entete.evaluate((e) => parseFloat(getComputedStyle(e).lineHeight) || 20);
    expect((await entete.locator('.zephal-morceau-entete').last().boundingBox())!.height).toBeLessThan(
      hauteurLigne * 1.5,
    );
    expect((await entete.boundingBox())!.height).toBeLessThan(hauteurLigne * 2.5);
    const lignes = await page
      .getByTestId('liste-module2')
      .locator('tbody tr')
      .evaluateAll((l) =>
        l.map((tr) => {
          const [o, c] = [...tr.querySelectorAll('.zephal-actions-ligne button')].map((b) => b.getBoundingClientRect());
          // Side by side: the pencil right of "Ouvrir", their boxes level.
          return c.left >= o.right && c.top < o.bottom && c.bottom > o.top;
        }),
      );
    expect(lignes).toEqual([true, true, true]);
    await sansErreur(s);
  });

  it('form: dates in order, messages of their own action, "Abandonner" discards the draft', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module1');
    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('champ-destination').fill('Dakar, Sénégal');
    await page.getByTestId('champ-voyageur_nom').fill('Awa Diop');
    await page.getByTestId('champ-nb_voyageurs').fill('1');
    await page.getByTestId('champ-montant_attendu').fill('1000');
    await page.getByTestId('champ-montant_verse').fill('0');
    await page.getByTestId('champ-date_depart').fill('10/03/2027');
    await page.getByTestId('champ-date_retour').fill('09/03/2027');
    await page.getByTestId('bouton-enregistrer').click();
    await attendreTexte(page, 'erreur-date-date_retour', 'La date de retour précède la date de départ.');
    await page.getByTestId('champ-date_retour').fill('20/03/2027');
    await page.getByTestId('bouton-enregistrer').click();
    await attendreMessage(page, 'Enregistrement créé avec succès.');

    // The next new form starts without the last save's message.
    await page.getByTestId('ajouter-module1').click();
    expect(await page.getByTestId('message-info-module').count()).toBe(0);
    await page.getByTestId('champ-destination').fill('Abandonné');
    await page.getByTestId('bouton-annuler-formulaire').click();
    await page.getByTestId('btn-abandonner-saisie').click();
    await page.getByTestId('ajouter-module1').click();
    expect(await page.getByTestId('champ-destination').inputValue()).toBe('');
    // The calendar steps month by month.
    await page.getByTestId('champ-date_depart').fill('10/03/2027');
    await page.getByTestId('calendrier-date_depart').click();
    await page.getByTestId('cal-mois-suivant-date_depart').click();
    expect(await page.getByTestId('cal-mois-date_depart').inputValue()).toBe('4');
    await page.getByTestId('cal-mois-precedent-date_depart').click();
    await page.getByTestId('cal-mois-precedent-date_depart').click();
    expect(await page.getByTestId('cal-mois-date_depart').inputValue()).toBe('2');
    await sansErreur(s);
  });

  it('visa form: the optional end of validity opens empty, the trip is named under its code', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module2');
    await page.getByTestId('ajouter-module2').click();
    expect(await page.getByTestId('champ-date_validite').inputValue()).toBe('');
    await page.getByTestId('champ-code_voyage').fill('VIZ-2026-001');
    expect(await texte(page, 'cible-code_voyage')).toBe('Paris & Lyon, France');
    await sansErreur(s);
  });

  it('the A4 preview does not show the previous export message', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module3');
    await page.getByTestId('csv-export-module3').click();
    await page.getByTestId('message-info-module').waitFor();
    await page.getByTestId('apercu-module3').click();
    expect(await texte(page, 'apercu-statut')).toBe('');
    await sansErreur(s);
  });

  it('after a wrong PIN the empty field shows no dots', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
    const { page } = s;
    await page.getByTestId('bouton-verrouiller').click();
    await page.getByTestId('login-pin').fill('000000');
    await page.getByTestId('bouton-deverrouiller').click();
    await attendreTexte(page, 'erreur-connexion', 'Code PIN incorrect. Veuillez réessayer.');
    const champ = page.getByTestId('login-pin');
    expect(await champ.inputValue()).toBe('');
    expect((await champ.getAttribute('placeholder')) ?? '').not.toMatch(/[•●*]/);
    await sansErreur(s);
  });
});
