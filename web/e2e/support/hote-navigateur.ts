/**
 * The real application's browser shell, started with `--interface=aucune`: it serves the application
 * and its command bridge on 127.0.0.1 and prints its one-time launch address instead of opening a
 * browser, so that a test drives it with its own chromium.
 *
 *   const hote = await demarrerHoteNavigateur(maison);        // HOME=maison, nothing opened
 *   const contexte = await ouvrirProfil(profil);               // chromium with a profile on disk
 *   const page = await contexte.newPage();
 *   await page.goto(hote.adresse);                             // lands on {hote.origine}/index.html
 *   await attendreApplication(page);
 *   await contexte.close(); await hote.arreter();              // closes its stdin: it ends, code 0
 *
 * `commande` may name another executable (the Windows build under Wine).
 */
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { CHEMIN_CHROMIUM, DRAPEAUX_CHROMIUM, hoteAutorise } from './chromium';
import { DOSSIER_BUILD, environnementIsole } from './hote-stdio';

export const CHEMIN_APPLICATION = join(DOSSIER_BUILD, 'zephal-trelmo-pro');

export interface HoteNavigateur {
  /** The launch address, valid once: http://127.0.0.1:{port}/__zephal/ouverture?secret=… */
  adresse: string;
  /** http://127.0.0.1:{port} */
  origine: string;
  /** What the host wrote on standard error so far. */
  erreurs(): string;
  /** Closes the host's standard input and waits for its end; its exit code. */
  arreter(): Promise<number | null>;
}

export async function demarrerHoteNavigateur(
  maison: string,
  commande: string[] = [CHEMIN_APPLICATION],
  env: Record<string, string> = environnementIsole(maison),
): Promise<HoteNavigateur> {
  if (commande[0].includes('/') && !existsSync(commande[0]))
    throw new Error(`${commande[0]} absent : lancer scripts/build`);
  const processus: ChildProcessWithoutNullStreams = spawn(commande[0], [...commande.slice(1), '--interface=aucune'], {
    env,
  });
  let erreurs = '';
  processus.stderr.on('data', (morceau: Buffer) => (erreurs += morceau.toString()));
  const fin = new Promise<number | null>((ok) => processus.on('close', (code) => ok(code)));
  const adresse = await new Promise<string>((ok, echec) => {
    const lignes = createInterface({ input: processus.stdout });
    lignes.once('line', (ligne) => ok(ligne.trim()));
    void fin.then((code) => echec(new Error(`application arrêtée (code ${code}) : ${erreurs}`)));
  });
  return {
    adresse,
    origine: new URL(adresse).origin,
    erreurs: () => erreurs,
    async arreter() {
      processus.stdin.end();
      return fin;
    },
  };
}

/** Chromium with its profile in `profil` (kept between runs), every request off loopback aborted. */
export async function ouvrirProfil(profil: string): Promise<BrowserContext> {
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: CHEMIN_CHROMIUM,
    headless: process.env.ZEPHAL_E2E_VISIBLE !== '1',
    args: DRAPEAUX_CHROMIUM,
    viewport: { width: 1200, height: 800 },
    locale: 'fr-FR',
    timezoneId: 'Africa/Brazzaville',
    serviceWorkers: 'block',
  });
  await contexte.route('**/*', (route) =>
    hoteAutorise(route.request().url()) ? route.continue() : route.abort('blockedbyclient'),
  );
  return contexte;
}

/** The entry page has run its script once the bridge and the React root are there. */
export async function attendreApplication(page: Page): Promise<void> {
  await page.waitForFunction(
    () =>
      !!(window as unknown as { __ZEPHAL_HOST__?: unknown }).__ZEPHAL_HOST__ &&
      (document.getElementById('root')?.childElementCount ?? 0) > 0,
    undefined,
    { timeout: 60_000 },
  );
}
