/**
 * Helpers of the module screen's end-to-end suites: an owner with the example records, module
 * navigation on desktop and phone, and reading the list as the user sees it.
 */
import { expect } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { nouveauContexte, type OptionsContexte } from './support/chromium';
import { attendreTexte, creerProprietaire } from './outils-application';

export interface Session {
  contexte: BrowserContext;
  page: Page;
  /** Script errors of the page, which a test expects to stay empty. */
  erreurs: string[];
}

/** A fresh browser profile with the owner created and, unless told otherwise, the 15 examples loaded. */
export async function ouvrirApplication(
  navigateur: Browser,
  url: string,
  options: OptionsContexte & { exemples?: boolean } = {},
): Promise<Session> {
  const { exemples = true, ...reste } = options;
  const contexte = await nouveauContexte(navigateur, reste);
  const page = await contexte.newPage();
  const erreurs: string[] = [];
  page.on('pageerror', (e) => erreurs.push(e.message));
  await page.goto(url + '/');
  await creerProprietaire(page);
  if (exemples) {
    await page.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(page, 'kpi-total-fiches', '15');
  }
  return { contexte, page, erreurs };
}

export const estTelephone = (page: Page) =>
  page.evaluate(() => document.documentElement.classList.contains('zephal-apk-phone'));

/** Opens a module from the sidebar, or on phones from the modules drawer, and waits for its list. */
export async function ouvrirModule(page: Page, moduleId: string): Promise<void> {
  if (await estTelephone(page)) {
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId(`drawer-${moduleId}`).click();
  } else {
    await page.getByTestId(`nav-${moduleId}`).click();
  }
  await page.locator(`[data-testid="ecran-module"][data-module="${moduleId}"]`).waitFor();
  await page.getByTestId(`compte-${moduleId}`).waitFor();
}

/** The text of one column of the list's rows (column 0 is the selection box). */
export function colonneListe(page: Page, moduleId: string, rang: number): Promise<string[]> {
  return page
    .getByTestId(`liste-${moduleId}`)
    .locator('tbody tr')
    .evaluateAll((lignes, r) => lignes.map((l) => (l.children[r as number]?.textContent ?? '').trim()), rang);
}

export const nombreLignes = (page: Page, moduleId: string) =>
  page.getByTestId(`liste-${moduleId}`).locator('tbody tr').count();

export const texte = async (page: Page, testId: string) =>
  ((await page.getByTestId(testId).textContent()) ?? '').trim();

export const valeurChamp = (page: Page, cle: string) => page.getByTestId(`champ-${cle}`).inputValue();

/** Waits until the module's information line reads the given text. */
export async function attendreMessage(page: Page, attendu: string | RegExp): Promise<void> {
  await attendreTexte(page, 'message-info-module', attendu);
}

export async function sansErreur(session: Session): Promise<void> {
  expect(session.erreurs).toEqual([]);
  await session.contexte.close();
}
