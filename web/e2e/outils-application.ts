/**
 * Helpers of the end-to-end suites that drive the built application (web/dist) served on 127.0.0.1.
 */
import { existsSync } from 'node:fs';
import { pbkdf2Sync } from 'node:crypto';
import { join } from 'node:path';
import { afterAll, beforeAll, expect } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, type OptionsLancement } from './support/chromium';
import { demarrerServeurStatique, type ServeurStatique } from './support/serveur-statique';
import { DOSSIER_WEB } from './support/page-de-test';

/** The built front end: web/dist, or the folder named by ZEPHAL_DIST (a private build). */
export async function servirApplication(): Promise<ServeurStatique> {
  const dist = process.env.ZEPHAL_DIST || join(DOSSIER_WEB, 'dist');
  if (!existsSync(join(dist, 'index.html'))) {
    throw new Error('web/dist manque : lancez `cd web && npx vite build` avant les tests de bout en bout.');
  }
  return demarrerServeurStatique(dist);
}

/**
 * Starts chromium and the application's server before the suite and stops both after it; call it at
 * the top of a `describe`.
 */
export function preparerApplication(options: OptionsLancement = {}) {
  const env = {} as { navigateur: Browser; serveur: ServeurStatique };
  beforeAll(async () => {
    [env.navigateur, env.serveur] = await Promise.all([lancerChromium(options), servirApplication()]);
  });
  afterAll(async () => {
    await env.navigateur?.close();
    await env.serveur?.arreter();
  });
  return env;
}

/** The credential hash computed by Node, outside the browser. */
export const hashReference = (secret: string, selHex: string) =>
  pbkdf2Sync(Buffer.from(secret, 'utf8'), Buffer.from(selHex, 'hex'), 600_000, 32, 'sha256').toString('hex');

/** Every row of one store of the application's database, read with the raw IndexedDB API. */
export function lireStore<T = Record<string, unknown>>(page: Page, store: string): Promise<T[]> {
  return page.evaluate(
    (nom) =>
      new Promise<T[]>((resolve, reject) => {
        const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const base = ouverture.result;
          const lecture = base.transaction(nom, 'readonly').objectStore(nom).getAll();
          lecture.onsuccess = () => {
            base.close();
            resolve(lecture.result as T[]);
          };
          lecture.onerror = () => reject(lecture.error);
        };
      }),
    store,
  );
}

/** Adds one row to a store (accounts made by the team screen, for example). */
export function ajouterDansStore(page: Page, store: string, ligne: Record<string, unknown>): Promise<void> {
  return page.evaluate(
    ([nom, valeur]) =>
      new Promise<void>((resolve, reject) => {
        const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const base = ouverture.result;
          const transaction = base.transaction(nom as string, 'readwrite');
          transaction.objectStore(nom as string).put(valeur);
          transaction.oncomplete = () => {
            base.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    [store, ligne] as const,
  );
}

/** Creates the owner from step 1 of the wizard and waits for the home screen. */
export async function creerProprietaire(page: Page, pin = '123456', identifiant?: string): Promise<void> {
  await page.getByTestId('bouton-creer-proprietaire').waitFor();
  if (identifiant !== undefined) await page.getByTestId('champ-identifiant').fill(identifiant);
  await page.getByTestId('champ-pin').fill(pin);
  await page.getByTestId('champ-pin-confirmation').fill(pin);
  await page.getByTestId('bouton-creer-proprietaire').click();
  await page.getByTestId('accueil').waitFor();
}

export async function deverrouiller(page: Page, identifiant: string, pin: string): Promise<void> {
  await page.getByTestId('login-identifiant').fill(identifiant);
  await page.getByTestId('login-pin').fill(pin);
  await page.getByTestId('bouton-deverrouiller').click();
}

export const titreAccueil = (page: Page) => page.locator('[data-testid="accueil"] h2').textContent();

export async function attendreTexte(page: Page, testId: string, attendu: string | RegExp): Promise<void> {
  await expect.poll(() => page.getByTestId(testId).textContent(), { timeout: 15_000 }).toMatch(attendu);
}

export function retourFenetre(page: Page): Promise<void> {
  return page.evaluate(() => void window.dispatchEvent(new Event('zephal-back')));
}
