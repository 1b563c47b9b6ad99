/**
 * The real application's browser shell (`--interface=aucune`) driven by chromium with a profile on
 * disk, as the shell's own browser would run it: the page and its bridge, saves into the temporary
 * HOME's Documents, refusals, web data across two runs, and a PDF exported from the interface.
 */
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { attendreApplication, demarrerHoteNavigateur, ouvrirProfil } from './support/hote-navigateur';
import { demarrerServeurStatique } from './support/serveur-statique';

const CLE = 'zephal-e2e-persistance';

const invoquer = (page: Page, commande: string, args: unknown) =>
  page.evaluate(
    ([c, a]) =>
      (window as unknown as { __ZEPHAL_HOST__: { invoke(c: unknown, a: unknown): Promise<unknown> } }).__ZEPHAL_HOST__
        .invoke(c, a)
        .then(
          (ok) => ({ ok }),
          (e: unknown) => ({ erreur: (e as Error).message, estErreur: e instanceof Error }),
        ),
    [commande, args] as const,
  );

const ecrireDonneesWeb = (page: Page, valeur: string) =>
  page.evaluate(
    ([cle, v]) =>
      new Promise<string>((ok) => {
        const ouverture = indexedDB.open(cle, 1);
        ouverture.onupgradeneeded = () => ouverture.result.createObjectStore('valeurs');
        ouverture.onerror = () => ok(String(ouverture.error));
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction('valeurs', 'readwrite');
          tx.objectStore('valeurs').put(v, 'cle');
          tx.oncomplete = () => {
            localStorage.setItem(cle, v);
            ouverture.result.close();
            ok('ok');
          };
        };
      }),
    [CLE, valeur] as const,
  );

const lireDonneesWeb = (page: Page) =>
  page.evaluate(
    (cle) =>
      new Promise<{ indexedDB: unknown; localStorage: string | null }>((ok) => {
        const ouverture = indexedDB.open(cle, 1);
        ouverture.onupgradeneeded = () => ouverture.result.createObjectStore('valeurs');
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction('valeurs').objectStore('valeurs').get('cle');
          lecture.onsuccess = () => ok({ indexedDB: lecture.result, localStorage: localStorage.getItem(cle) });
        };
      }),
    CLE,
  );

describe('browser shell of the application, driven by chromium', () => {
  const dossiers: string[] = [];
  const temporaire = (prefixe: string) => {
    const dossier = mkdtempSync(join(tmpdir(), prefixe));
    dossiers.push(dossier);
    return dossier;
  };
  let intrus: Awaited<ReturnType<typeof demarrerServeurStatique>>;

  beforeAll(async () => {
    const pageIntruse = temporaire('zephal-intrus-');
    writeFileSync(join(pageIntruse, 'index.html'), '<!doctype html><title>autre</title><p>autre page</p>');
    intrus = await demarrerServeurStatique(pageIntruse);
  });

  afterAll(async () => {
    await intrus?.arreter();
    for (const dossier of dossiers) rmSync(dossier, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('serves the page and its bridge, refuses strangers, and keeps web data across two runs', async () => {
    const maison = temporaire('zephal-navigateur-');
    const profil = temporaire('zephal-profil-');
    const documents = join(maison, 'Documents');

    const premier = await demarrerHoteNavigateur(maison);
    let contexte = await ouvrirProfil(profil);
    try {
      const page = await contexte.newPage();
      await page.goto(premier.adresse);
      await attendreApplication(page);
      // A secure context on loopback (Web Crypto is there); the cookie is out of the page's reach.
      expect(
        await page.evaluate(() => [location.href, isSecureContext, typeof crypto.subtle.digest, document.cookie]),
      ).toEqual([`${premier.origine}/index.html`, true, 'function', '']);
      expect(await page.locator('body').innerText()).toContain('ZEPHAL Trelmo Pro');

      const chemin = join(documents, 'ZEPHAL Trelmo Pro', 'Fiche _t_.pdf');
      expect(
        await invoquer(page, 'enregistrer_fichier_local', {
          dossierApp: 'ZEPHAL Trelmo Pro',
          nomFichier: 'Fiche été.pdf',
          contenuBase64: Buffer.from('%PDF-1.4 essai').toString('base64'),
          ouvrirApres: false,
        }),
      ).toEqual({ ok: chemin });
      expect(readFileSync(chemin, 'utf8')).toBe('%PDF-1.4 essai');
      expect(await invoquer(page, 'ouvrir_url_externe', { url: 'http://wa.me/22890000000' })).toEqual({
        erreur: "Seule l'ouverture volontaire de WhatsApp est autorisée.",
        estErreur: true,
      });
      expect(await invoquer(page, 'enregistrer_fichier_local', { dossierApp: 'Z', nomFichier: 'a' })).toEqual({
        erreur: 'Argument manquant ou invalide : contenuBase64',
        estErreur: true,
      });

      // The launch address opened nothing a second time.
      const seconde = await contexte.newPage();
      expect((await seconde.goto(premier.adresse))?.status()).toBe(403);
      await seconde.close();

      // Another page on loopback is the same site, so the browser sends the cookie along: its
      // Origin is what refuses it, for a form-like request and for a JSON one alike.
      const etrangere = await contexte.newPage();
      await etrangere.goto(`${intrus.url}/`);
      const tentatives = await etrangere.evaluate(async (pont) => {
        const corps = JSON.stringify({
          commande: 'enregistrer_fichier_local',
          arguments: { dossierApp: 'Intrus', nomFichier: 'x.txt', contenuBase64: 'QUJD', ouvrirApres: false },
        });
        const simple = await fetch(pont, { method: 'POST', mode: 'no-cors', credentials: 'include', body: corps }).then(
          (r) => r.type,
          (e: unknown) => String(e),
        );
        const json = await fetch(pont, {
          method: 'POST',
          credentials: 'include',
          headers: { 'Content-Type': 'application/json' },
          body: corps,
        }).then(
          (r) => r.status,
          () => 'bloquée',
        );
        return { simple, json };
      }, `${premier.origine}/__zephal/invoke`);
      expect(tentatives).toEqual({ simple: 'opaque', json: 'bloquée' });
      expect(existsSync(join(documents, 'Intrus'))).toBe(false);
      await etrangere.close();

      expect(await ecrireDonneesWeb(page, 'valeur du premier lancement')).toBe('ok');
    } finally {
      await contexte.close();
    }
    expect(await premier.arreter()).toBe(0);

    // Same port, hence same origin and same web data; a new secret.
    const second = await demarrerHoteNavigateur(maison);
    expect(second.origine).toBe(premier.origine);
    expect(second.adresse).not.toBe(premier.adresse);
    contexte = await ouvrirProfil(profil);
    try {
      const page = await contexte.newPage();
      await page.goto(second.adresse);
      await attendreApplication(page);
      expect(await lireDonneesWeb(page)).toEqual({
        indexedDB: 'valeur du premier lancement',
        localStorage: 'valeur du premier lancement',
      });
    } finally {
      await contexte.close();
    }
    expect(await second.arreter()).toBe(0);
  }, 180_000);

  it('« Exporter PDF » of a record writes the PDF into Documents/ZEPHAL Trelmo Pro', async () => {
    const maison = temporaire('zephal-navigateur-pdf-');
    const hote = await demarrerHoteNavigateur(maison);
    const contexte = await ouvrirProfil(temporaire('zephal-profil-pdf-'));
    try {
      const page = await contexte.newPage();
      await page.goto(hote.adresse);
      await attendreApplication(page);
      await page.getByTestId('champ-pin').fill('123456');
      await page.getByTestId('champ-pin-confirmation').fill('123456');
      await page.getByTestId('bouton-creer-proprietaire').click();
      await page.getByTestId('charger-exemples-accueil').click({ timeout: 120_000 });
      await page.getByTestId('kpi-total-fiches').filter({ hasText: '15' }).waitFor();
      await page.getByTestId('nav-module1').click();
      await page.getByTestId('ouvrir-ligne-module1').first().click();
      await page.getByTestId('pdf-module1').click();
      const message = page.getByTestId('message-info-module').locator('span');
      await message.filter({ hasText: /^(Fichier|Erreur|Échec)/ }).waitFor({ timeout: 60_000 });

      const dossier = join(maison, 'Documents', 'ZEPHAL Trelmo Pro');
      const [nom] = readdirSync(dossier);
      expect(nom).toMatch(/^[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
      expect(await message.innerText()).toBe(
        `Fichier enregistré dans : ${join(dossier, nom)} (Portrait (A4 vertical))`,
      );
      expect(execFileSync('pdftotext', [join(dossier, nom), '-'], { encoding: 'utf8' })).toContain('PROJET DE VOYAGE');
    } finally {
      await contexte.close();
    }
    expect(await hote.arreter()).toBe(0);
  }, 240_000);
});
