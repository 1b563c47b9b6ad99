/**
 * The real desktop application under Xvfb: its window, its page, the command bridge inside the
 * window, and web data that survives a restart. Runs the test build of the executable through
 * WebKitWebDriver with a temporary HOME.
 */
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { demarrerPilote, demarrerXvfb, type ApplicationPilotee, type Ecran, type Pilote } from './support/hote-bureau';
import { DOSSIER_WEB } from './support/page-de-test';

const CLE = 'zephal-e2e-persistance';

const ecrireDonneesWeb = (app: ApplicationPilotee, valeur: string) =>
  app.executerAsync<string>(
    `const valeur = arguments[0];
     const ouverture = indexedDB.open('${CLE}', 1);
     ouverture.onupgradeneeded = () => ouverture.result.createObjectStore('valeurs');
     ouverture.onerror = () => done(String(ouverture.error));
     ouverture.onsuccess = () => {
       const tx = ouverture.result.transaction('valeurs', 'readwrite');
       tx.objectStore('valeurs').put(valeur, 'cle');
       tx.oncomplete = () => { localStorage.setItem('${CLE}', valeur); done('ok'); };
       tx.onerror = () => done(String(tx.error));
     };`,
    valeur,
  );

const lireDonneesWeb = (app: ApplicationPilotee) =>
  app.executerAsync<{ indexedDB: unknown; localStorage: string | null }>(
    `const ouverture = indexedDB.open('${CLE}', 1);
     ouverture.onupgradeneeded = () => ouverture.result.createObjectStore('valeurs');
     ouverture.onerror = () => done({ indexedDB: String(ouverture.error), localStorage: null });
     ouverture.onsuccess = () => {
       const lecture = ouverture.result.transaction('valeurs').objectStore('valeurs').get('cle');
       lecture.onsuccess = () => done({ indexedDB: lecture.result, localStorage: localStorage.getItem('${CLE}') });
     };`,
  );

const invoquer = (app: ApplicationPilotee, commande: string, args: unknown) =>
  app.executerAsync<{ ok?: unknown; erreur?: string; estErreur?: boolean }>(
    `window.__ZEPHAL_HOST__.invoke(arguments[0], arguments[1]).then(
       (ok) => done({ ok }),
       (e) => done({ erreur: e.message, estErreur: e instanceof Error }));`,
    commande,
    args,
  );

describe('desktop application', () => {
  let ecran: Ecran;
  let pilote: Pilote;
  let maison: string;

  beforeAll(async () => {
    ecran = await demarrerXvfb();
    maison = mkdtempSync(join(tmpdir(), 'zephal-bureau-'));
    pilote = await demarrerPilote(ecran, maison);
  });

  afterAll(async () => {
    await pilote?.arreter();
    await ecran?.arreter();
    // The web view's helper processes may still be leaving files behind for a moment.
    if (maison) rmSync(maison, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('opens one window, shows the page, answers the bridge, and keeps web data across a restart', async () => {
    const premiere = await pilote.ouvrirApplication();
    try {
      const fenetre = await premiere.fenetre();
      expect(await fenetre.geometrie()).toEqual({ largeur: 1200, hauteur: 800 });

      // The page is drawn: text on a background, not one flat colour. The first frame may come
      // a while after the page's script ran on this busy machine.
      expect(await premiere.executer<string>('return document.body.innerText')).toContain('ZEPHAL Trelmo Pro');
      let couleurs = await fenetre.couleurs();
      for (let essai = 0; couleurs <= 16 && essai < 100; essai++) {
        await new Promise((ok) => setTimeout(ok, 200));
        couleurs = await fenetre.couleurs();
      }
      expect(couleurs).toBeGreaterThan(16);
      const resultats = join(DOSSIER_WEB, 'test-results');
      mkdirSync(resultats, { recursive: true });
      await fenetre.capturer(join(resultats, 'bureau-fenetre.png'));

      // Served from the application's own secure origin: Web Crypto is there.
      expect(await premiere.executer('return [location.href, isSecureContext, typeof crypto.subtle.digest]')).toEqual([
        'zephal://app/index.html',
        true,
        'function',
      ]);

      // Saving through the real window lands in the temporary HOME's Documents.
      const enregistrement = await invoquer(premiere, 'enregistrer_fichier_local', {
        dossierApp: 'ZEPHAL Trelmo Pro',
        nomFichier: 'Fiche été.pdf',
        contenuBase64: Buffer.from('%PDF-1.4 essai').toString('base64'),
        ouvrirApres: false,
      });
      const chemin = join(maison, 'Documents', 'ZEPHAL Trelmo Pro', 'Fiche _t_.pdf');
      expect(enregistrement).toEqual({ ok: chemin });
      expect(readFileSync(chemin, 'utf8')).toBe('%PDF-1.4 essai');

      // Failures reject with an Error carrying the host's French text.
      expect(await invoquer(premiere, 'ouvrir_url_externe', { url: 'http://wa.me/22890000000' })).toEqual({
        erreur: "Seule l'ouverture volontaire de WhatsApp est autorisée.",
        estErreur: true,
      });
      expect(await invoquer(premiere, 'enregistrer_fichier_local', { dossierApp: 'Z', nomFichier: 'a' })).toEqual({
        erreur: 'Argument manquant ou invalide : contenuBase64',
        estErreur: true,
      });

      // A page outside the application never replaces it (a dropped file, a stray link). First the
      // control: an allowed navigation commits, and how long that takes here sets how long the refused
      // one is watched (at least 2 s), so that a slow machine cannot make the check pass by itself.
      const debutTemoin = Date.now();
      await premiere.executer("location.href = 'zephal://app/index.html?temoin'");
      await expect
        .poll(() => premiere.executer('return location.href').catch(() => ''), { timeout: 10_000 })
        .toBe('zephal://app/index.html?temoin');
      const dureeNavigation = Date.now() - debutTemoin;
      await premiere.executer('window.zephalTemoin = 1');
      await premiere.executer("location.href = 'file:///etc/hostname'");
      const finObservation = Date.now() + Math.max(2_000, 5 * dureeNavigation);
      while (Date.now() < finObservation) {
        const etat = await premiere
          .executer('return [location.href, window.zephalTemoin]')
          .catch(() => ['injoignable']);
        expect(etat).toEqual(['zephal://app/index.html?temoin', 1]);
        await new Promise((ok) => setTimeout(ok, 100));
      }

      // However small it is asked to be, the window keeps its minimum size.
      await fenetre.redimensionner(100, 100);
      const reduite = await fenetre.geometrie();
      expect(reduite.largeur).toBeGreaterThanOrEqual(360);
      expect(reduite.hauteur).toBeGreaterThanOrEqual(560);

      expect(await ecrireDonneesWeb(premiere, 'valeur du premier lancement')).toBe('ok');
    } finally {
      await premiere.fermer();
    }

    const seconde = await pilote.ouvrirApplication();
    try {
      expect(await lireDonneesWeb(seconde)).toEqual({
        indexedDB: 'valeur du premier lancement',
        localStorage: 'valeur du premier lancement',
      });
    } finally {
      await seconde.fermer();
    }
  }, 120_000);
});
