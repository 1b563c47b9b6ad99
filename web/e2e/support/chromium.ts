/**
 * Debian's chromium for the end-to-end suites, locked to loopback.
 *
 * Usage (in a `*.e2e.ts` file run by `npx vitest run -c vitest.e2e.config.ts`):
 *
 *   const navigateur = await lancerChromium();                        // headless, fresh profile
 *   const lan = await lancerChromium({ args: [REGLE_HOTE_LAN] });      // zephal-lan.test -> 127.0.0.1
 *   const contexte = await nouveauContexte(navigateur);                // 1280x800 desktop
 *   const telephone = await nouveauContexte(navigateur, { telephone: true }); // 375x812 touch
 *   const page = await contexte.newPage();
 *   ...
 *   requetesBloquees(contexte);   // URLs that the page tried to reach off loopback (never fetched)
 *   await navigateur.close();     // also removes the temporary HOME of the browser
 *
 * Every request of a context made by `nouveauContexte` whose host is not 127.0.0.1, localhost or
 * zephal-lan.test is aborted before it leaves the browser, so a page can show a WhatsApp link and a
 * test can click it without anything being fetched. The browser runs with a temporary HOME and
 * XDG folders, so it writes nothing into the real user folders; Playwright gives each launch a fresh
 * profile directory of its own.
 */
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Browser, type BrowserContext, type BrowserContextOptions } from 'playwright-core';

export const CHEMIN_CHROMIUM = '/usr/bin/chromium';

/** Flags that keep chromium quiet, offline and runnable as root in a container. */
export const DRAPEAUX_CHROMIUM = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Maps the LAN test host name to loopback: pages opened there are not secure contexts. */
export const HOTE_LAN_TEST = 'zephal-lan.test';
export const REGLE_HOTE_LAN = `--host-resolver-rules=MAP ${HOTE_LAN_TEST} 127.0.0.1`;

const HOTES_AUTORISES = new Set(['127.0.0.1', 'localhost', HOTE_LAN_TEST]);

export interface OptionsLancement {
  /** Extra chromium flags, for example `REGLE_HOTE_LAN`. */
  args?: string[];
  /** Defaults to true; set ZEPHAL_E2E_VISIBLE=1 to watch a run under a display. */
  headless?: boolean;
  /** Extra environment variables for the browser process. */
  env?: Record<string, string>;
}

export async function lancerChromium(options: OptionsLancement = {}): Promise<Browser> {
  const maison = mkdtempSync(join(tmpdir(), 'zephal-chromium-'));
  const env: Record<string, string> = {
    PATH: process.env.PATH ?? '/usr/bin:/bin',
    HOME: maison,
    XDG_CONFIG_HOME: join(maison, 'config'),
    XDG_CACHE_HOME: join(maison, 'cache'),
    XDG_DATA_HOME: join(maison, 'data'),
    TMPDIR: process.env.TMPDIR ?? tmpdir(),
    ...(process.env.DISPLAY ? { DISPLAY: process.env.DISPLAY } : {}),
    ...options.env,
  };
  const headless = options.headless ?? process.env.ZEPHAL_E2E_VISIBLE !== '1';
  let navigateur: Browser;
  try {
    navigateur = await chromium.launch({
      executablePath: CHEMIN_CHROMIUM,
      headless,
      args: [...DRAPEAUX_CHROMIUM, ...(options.args ?? [])],
      env,
    });
  } catch (erreur) {
    rmSync(maison, { recursive: true, force: true });
    throw erreur;
  }
  navigateur.on('disconnected', () => rmSync(maison, { recursive: true, force: true }));
  return navigateur;
}

export const VIEWPORT_BUREAU = { width: 1280, height: 800 };
export const VIEWPORT_TELEPHONE = { width: 375, height: 812 };

export interface OptionsContexte extends BrowserContextOptions {
  /** A 375x812 touch phone (isMobile, hasTouch); an explicit `viewport` still wins. */
  telephone?: boolean;
}

const bloquees = new WeakMap<BrowserContext, string[]>();

export function hoteAutorise(url: string): boolean {
  let analyse: URL;
  try {
    analyse = new URL(url);
  } catch {
    return false;
  }
  if (analyse.protocol === 'data:' || analyse.protocol === 'blob:') return true;
  return HOTES_AUTORISES.has(analyse.hostname);
}

/** The pages' time zone (UTC+1): "today" in a test must be computed in it, not in Node's. */
export const FUSEAU_HORAIRE_PAGES = 'Africa/Brazzaville';

export async function nouveauContexte(navigateur: Browser, options: OptionsContexte = {}): Promise<BrowserContext> {
  const { telephone, ...reste } = options;
  const preset: BrowserContextOptions = telephone
    ? { viewport: VIEWPORT_TELEPHONE, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }
    : { viewport: VIEWPORT_BUREAU };
  const contexte = await navigateur.newContext({
    locale: 'fr-FR',
    timezoneId: FUSEAU_HORAIRE_PAGES,
    serviceWorkers: 'block',
    ...preset,
    ...reste,
  });
  const liste: string[] = [];
  bloquees.set(contexte, liste);
  await contexte.route('**/*', (route) => {
    const url = route.request().url();
    if (hoteAutorise(url)) return route.continue();
    liste.push(url);
    return route.abort('blockedbyclient');
  });
  await contexte.routeWebSocket(/.*/, (ws) => {
    if (hoteAutorise(ws.url().replace(/^ws/, 'http'))) {
      ws.connectToServer();
    } else {
      liste.push(ws.url());
      void ws.close();
    }
  });
  return contexte;
}

/** The URLs that pages of this context tried to reach outside loopback (all aborted). */
export function requetesBloquees(contexte: BrowserContext): readonly string[] {
  return bloquees.get(contexte) ?? [];
}
