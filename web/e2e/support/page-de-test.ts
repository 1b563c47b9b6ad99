/**
 * Runs front-end source (TypeScript modules, React components) in the real browser without the
 * whole application: a small HTML entry under web/ is built with Vite into a temporary folder and
 * served on 127.0.0.1.
 *
 *   // web/e2e/pages/mon-essai.html  -> <div id="root"></div><script type="module" src="./mon-essai.tsx"></script>
 *   // web/e2e/pages/mon-essai.tsx   -> imports '../../core/...', renders, or sets window.__essai = {...}
 *   let page_: PageDeTest;
 *   beforeAll(async () => { page_ = await servirPageDeTest('e2e/pages/mon-essai.html'); });
 *   afterAll(() => page_.arreter());
 *   ...
 *   await page.goto(page_.url);               // the built entry page
 *   await page.evaluate(() => (window as any).__essai.calculer(2));
 *
 * Several entries can share one build: `servirPagesDeTest(['e2e/pages/a.html', 'e2e/pages/b.html'])`
 * returns one server and `urls` in the same order. The public folder (web/assets: icons, logos)
 * is served too, and styles.css can be imported by the entry. The build uses the same React plugin
 * as the application, never minifies (readable stacks) and removes its folder on `arreter()`.
 */
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { pluginPbkdf2Wasm } from '../../security/pbkdf2-wasm.plugin';
import { versionDuProjet } from '../../version-projet';
import { demarrerServeurStatique } from './serveur-statique';

/** The web/ folder: entries are given relative to it. */
export const DOSSIER_WEB = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export interface PagesDeTest {
  /** Base URL of the server, "http://127.0.0.1:PORT". */
  base: string;
  /** One URL per entry, in the order given. */
  urls: string[];
  /** The folder holding the built files. */
  dossier: string;
  arreter(): Promise<void>;
}

export interface PageDeTest extends PagesDeTest {
  url: string;
}

/** Builds the given HTML entries (paths relative to web/) into a fresh temporary folder. */
export async function construirePagesDeTest(entrees: string[]): Promise<string> {
  const dossier = mkdtempSync(join(tmpdir(), 'zephal-page-test-'));
  const input: Record<string, string> = {};
  entrees.forEach((entree, rang) => {
    input[`entree${rang}`] = resolve(DOSSIER_WEB, entree);
  });
  try {
    await build({
      configFile: false,
      root: DOSSIER_WEB,
      base: '/',
      publicDir: resolve(DOSSIER_WEB, 'assets'),
      logLevel: 'warn',
      plugins: [react(), pluginPbkdf2Wasm()],
      // As in the application's build: the version from CMakeLists.txt, workers keep their dynamic imports as separate chunks, and
      // embed the WebAssembly PBKDF2.
      define: { __ZEPHAL_VERSION__: JSON.stringify(versionDuProjet()) },
      worker: { format: 'es', plugins: () => [pluginPbkdf2Wasm()] },
      build: {
        outDir: dossier,
        emptyOutDir: false,
        minify: false,
        sourcemap: false,
        reportCompressedSize: false,
        chunkSizeWarningLimit: 10_000,
        rollupOptions: { input },
      },
    });
  } catch (erreur) {
    rmSync(dossier, { recursive: true, force: true });
    throw erreur;
  }
  return dossier;
}

export async function servirPagesDeTest(entrees: string[]): Promise<PagesDeTest> {
  const dossier = await construirePagesDeTest(entrees);
  const serveur = await demarrerServeurStatique(dossier);
  return {
    base: serveur.url,
    urls: entrees.map((entree) => `${serveur.url}/${entree.replace(/^\.?\//, '')}`),
    dossier,
    arreter: async () => {
      await serveur.arreter();
      rmSync(dossier, { recursive: true, force: true });
    },
  };
}

export async function servirPageDeTest(entree: string): Promise<PageDeTest> {
  const pages = await servirPagesDeTest([entree]);
  return { ...pages, url: pages.urls[0] };
}
