// Documents in chromium: real PDFs read back with poppler, the A4 preview, the
// printable page, the settings' orientation block and WhatsApp without a host.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte, requetesBloquees } from './support/chromium';
import { servirPageDeTest, type PageDeTest } from './support/page-de-test';
import type { OptionsDocument } from './pages/documents';

type Documents = {
  exporter(o: OptionsDocument, ouvrirApres?: boolean): Promise<{ ok: boolean; chemin?: string; message: string }>;
  apercu(o: OptionsDocument): void;
  pageImprimable(o: OptionsDocument): string;
  blocOrientation(): void;
  prechauffer(): Promise<void>;
  whatsapp(message: string, numero?: string): Promise<{ ok: boolean; url: string; message: string }>;
  appels: string[];
};

let navigateur: Browser;
let pageTest: PageDeTest;
let dossier: string;

beforeAll(async () => {
  dossier = mkdtempSync(join(tmpdir(), 'zephal-documents-'));
  [navigateur, pageTest] = await Promise.all([lancerChromium(), servirPageDeTest('e2e/pages/documents.html')]);
});
afterAll(async () => {
  await navigateur?.close();
  await pageTest?.arreter();
  if (process.env.ZEPHAL_GARDER_PDF !== '1') rmSync(dossier, { recursive: true, force: true });
  else console.log(`PDF gardés dans ${dossier}`);
});

async function ouvrir(
  options: Parameters<typeof nouveauContexte>[1] = {},
): Promise<{ contexte: BrowserContext; page: Page; erreurs: string[] }> {
  const contexte = await nouveauContexte(navigateur, options);
  const page = await contexte.newPage();
  const erreurs: string[] = [];
  page.on('pageerror', (e) => erreurs.push(e.message));
  await page.goto(pageTest.url);
  await page.locator('body[data-pret="oui"]').waitFor({ state: 'attached' });
  return { contexte, page, erreurs };
}

/** Calls a function of the test page's `__documents` (or reads a value) with JSON arguments. */
function appeler<T>(page: Page, nom: keyof Documents, ...args: unknown[]): Promise<T> {
  return page.evaluate(
    ([n, a]) => {
      const valeur = (window as unknown as { __documents: Record<string, unknown> }).__documents[n as string];
      return typeof valeur === 'function' ? valeur(...(a as unknown[])) : valeur;
    },
    [nom, args] as const,
  ) as Promise<T>;
}

/** Exports through the browser download and returns the message and the PDF's text, page by page. */
async function exporterEtLire(
  page: Page,
  o: OptionsDocument,
): Promise<{ message: string; nom: string; pages: string[] }> {
  const [telechargement, resultat] = await Promise.all([
    page.waitForEvent('download'),
    appeler<{ message: string }>(page, 'exporter', o),
  ]);
  const nom = telechargement.suggestedFilename();
  const chemin = join(dossier, nom);
  await telechargement.saveAs(chemin);
  const texte = execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
  return { message: resultat.message, nom, pages: texte.split('\f').filter((p) => p.trim() !== '') };
}

describe('PDF lus par poppler', () => {
  it('fiche, état, fiche vierge : titres, références, totaux, pied et signature', async () => {
    const { contexte, page, erreurs } = await ouvrir();
    const fiche = await exporterEtLire(page, { genre: 'fiche', orientation: 'portrait' });
    expect(fiche.nom).toMatch(/^[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
    expect(fiche.message).toBe(`Fichier « ${fiche.nom} » téléchargé.`);
    expect(fiche.pages).toHaveLength(1);
    // French spacing: a no-break space before the colon.
    expect(fiche.pages[0]).toMatch(/Réf\.\s: VIZ-2026-001/);
    for (const attendu of [
      'PROJET DE VOYAGE',
      'Rubrique',
      'Information enregistrée',
      'Budget global',
      '2 450 000 FCFA',
      'Fait à Brazzaville, le',
      'Signature et cachet',
      'A4 Portrait · Page 1 sur 1',
    ]) {
      expect(fiche.pages[0]).toContain(attendu);
    }

    const liste = await exporterEtLire(page, {
      genre: 'liste',
      orientation: 'landscape',
      moduleId: 'module2',
      nombre: 2,
      titre: 'Dossier visa — Sélection',
    });
    expect(liste.nom).toMatch(/^module2-liste-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
    expect(liste.pages[0]).toContain('DOSSIER VISA — SÉLECTION');
    expect(liste.pages[0]).toMatch(/TOTAL \(2\)\s+.*113 000 FCFA/);
    expect(liste.pages[0]).toContain('A4 Paysage · Page 1 sur 1');

    const vierge = await exporterEtLire(page, { genre: 'vierge', orientation: 'portrait' });
    expect(vierge.nom).toBe('fiche-vierge-module1-portrait.pdf');
    expect(vierge.pages[0]).toContain('FICHE DE SAISIE VIERGE — VOYAGES ET ITINÉRAIRES');
    expect(vierge.pages[0]).toMatch(/Repère\s+Code voyage/);
    expect(vierge.pages[0]).toMatch(/12\s+\[ ?\]/);
    expect(vierge.pages[0]).not.toContain('Fait à');

    const sansVille = await exporterEtLire(page, {
      genre: 'fiche',
      orientation: 'landscape',
      structure: { villeSignature: '' },
    });
    expect(sansVille.pages[0]).toContain('Fait à ________, le');
    expect(sansVille.pages[0]).toContain('A4 Paysage · Page 1 sur 1');
    expect(erreurs).toEqual([]);
    await contexte.close();
  });

  it('moteur préchauffé à l’ouverture d’un écran : la fiche qui suit est complète', async () => {
    const { contexte, page, erreurs } = await ouvrir();
    await appeler(page, 'prechauffer');
    const fiche = await exporterEtLire(page, { genre: 'fiche', orientation: 'portrait' });
    expect(fiche.pages).toHaveLength(1);
    for (const attendu of [
      'PROJET DE VOYAGE',
      'Budget global',
      '2 450 000 FCFA',
      'Signature et cachet',
      'A4 Portrait · Page 1 sur 1',
    ]) {
      expect(fiche.pages[0]).toContain(attendu);
    }
    expect(erreurs).toEqual([]);
    await contexte.close();
  });

  it('un long état répète son en-tête et numérote ses pages', async () => {
    const { contexte, page } = await ouvrir();
    const long = await exporterEtLire(page, { genre: 'liste', orientation: 'portrait', nombre: 60 });
    expect(long.pages.length).toBeGreaterThan(1);
    long.pages.forEach((texte, i) => {
      expect(texte).toContain('Code voyage');
      expect(texte).toContain(`A4 Portrait · Page ${i + 1} sur ${long.pages.length}`);
    });
    expect(long.pages.at(-1)).toContain('TOTAL (60)');
    await contexte.close();
  });
});

describe('aperçu A4', () => {
  const indicateur = (page: Page) => page.getByTestId('doc-page-ind').textContent();
  const lignesCorps = (page: Page) => page.locator('[data-testid="apercu-feuille-a4"] tbody tr:not(.totaux)').count();

  it('17 fiches en portrait : deux pages, la seconde avec une ligne, les totaux et la signature', async () => {
    const { contexte, page, erreurs } = await ouvrir();
    await appeler(page, 'apercu', { genre: 'liste', orientation: 'portrait', nombre: 17 });
    const dialogue = page.getByRole('dialog', { name: 'Visualiseur PDF A4 : État — Voyages et itinéraires' });
    await dialogue.waitFor();
    expect(await indicateur(page)).toBe('Page 1 / 2');
    expect(await lignesCorps(page)).toBe(16);
    expect(await page.locator('.zephal-apercu-signature').count()).toBe(0);
    await page.getByTestId('doc-page-suiv').click();
    expect(await indicateur(page)).toBe('Page 2 / 2');
    expect(await lignesCorps(page)).toBe(1);
    expect(await page.locator('tr.totaux td').first().textContent()).toBe('TOTAL (17)');
    expect(await page.locator('.zephal-apercu-signature').textContent()).toContain('Fait à Brazzaville, le');
    expect(await page.locator('.zephal-apercu-pied').textContent()).toContain('A4 Portrait · Page 2 / 2');
    await expect.poll(() => page.getByTestId('doc-page-suiv').isDisabled()).toBe(true);

    // Another orientation rebuilds the document and starts again on page 1.
    await page.getByTestId('orientation-apercu-landscape').click();
    await expect.poll(() => page.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    expect(await indicateur(page)).toBe('Page 1 / 2');
    expect(await page.getByTestId('orientation-apercu-landscape').getAttribute('aria-checked')).toBe('true');
    expect(await appeler<string[]>(page, 'appels')).toContain('orientation:landscape');
    expect(erreurs).toEqual([]);
    await contexte.close();
  });

  it('25 fiches en paysage : trois pages de 10, 10 et 5 lignes', async () => {
    const { contexte, page } = await ouvrir();
    await appeler(page, 'apercu', { genre: 'liste', orientation: 'landscape', nombre: 25 });
    const parPage: number[] = [];
    for (let i = 0; i < 3; i++) {
      parPage.push(await lignesCorps(page));
      if (i < 2) await page.getByTestId('doc-page-suiv').click();
    }
    expect(parPage).toEqual([10, 10, 5]);
    expect(await indicateur(page)).toBe('Page 3 / 3');
    await contexte.close();
  });

  it('zoom : ajusté à la largeur de la scène, « + » passe en manuel, bornes 20 % et 200 %, Échap ferme', async () => {
    const { contexte, page } = await ouvrir({ viewport: { width: 720, height: 800 } });
    await appeler(page, 'apercu', { genre: 'fiche', orientation: 'portrait' });
    const pct = () => page.getByTestId('doc-zoom-pct').textContent();
    const attendu = await page.getByTestId('doc-zoom-pct').evaluate(() => {
      const largeur = document.querySelector('.zephal-apercu-scene')!.clientWidth;
      return Math.min(1, Math.round((Math.max(240, largeur - 20) / 794) * 10_000) / 10_000);
    });
    await expect.poll(pct).toBe(`${Math.round(attendu * 100)} %`);
    expect(await page.getByTestId('doc-zoom-fit').getAttribute('aria-pressed')).toBe('true');
    // The sheet's frame takes the scaled size.
    const cadre = await page.locator('.zephal-apercu-cadre').evaluate((e) => (e as HTMLElement).offsetWidth);
    expect(cadre).toBe(Math.ceil(794 * attendu));

    await page.getByTestId('doc-zoom-plus').click();
    expect(await pct()).toBe(`${Math.round(Math.min(2, Math.round((attendu + 0.12) * 1000) / 1000) * 100)} %`);
    expect(await page.getByTestId('doc-zoom-fit').getAttribute('aria-pressed')).toBe('false');
    for (let i = 0; i < 12; i++) await page.getByTestId('doc-zoom-moins').click();
    expect(await pct()).toBe('20 %');
    for (let i = 0; i < 16; i++) await page.getByTestId('doc-zoom-plus').click();
    expect(await pct()).toBe('200 %');
    await page.getByTestId('doc-zoom-page').click();
    await expect.poll(pct).not.toBe('200 %');

    await page.getByTestId('apercu-imprimer').click();
    await page.getByTestId('apercu-telecharger-pdf').click();
    await page.getByTestId('apercu-ouvrir-externe').click();
    expect(await page.getByTestId('apercu-statut').textContent()).toBe("Dernier message de l'écran");
    await page.keyboard.press('Escape');
    await page.getByTestId('visualiseur-a4-interne').waitFor({ state: 'detached' });
    expect(await appeler<string[]>(page, 'appels')).toEqual(['imprimer', 'enregistrer', 'externe', 'fermer']);
    await contexte.close();
  });
});

describe('page imprimable', () => {
  it('un titre avec « < » et « & » s’affiche tel quel ; l’en-tête se répète et aucune ligne n’est coupée', async () => {
    const { contexte, page } = await ouvrir();
    const html = await appeler<string>(page, 'pageImprimable', {
      genre: 'liste',
      orientation: 'portrait',
      nombre: 70,
      titre: 'Budget <Paris> & Lyon',
    });
    const impression = await contexte.newPage();
    await impression.setContent(html);
    expect(await impression.locator('h1').textContent()).toBe('Budget <Paris> & Lyon');
    expect(await impression.title()).toBe('Budget <Paris> & Lyon');
    const chemin = join(dossier, 'page-imprimable.pdf');
    writeFileSync(chemin, await impression.pdf({ preferCSSPageSize: true, printBackground: true }));
    const pages = execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' })
      .split('\f')
      .filter((p) => p.trim());
    expect(pages.length).toBeGreaterThan(1);
    let lignes = 0;
    for (const texte of pages) {
      expect(texte).toContain('Pays / Ville cible');
      expect(texte).toContain('Motif du séjour');
      // A row cut across two pages would leave its code and its destination on different pages.
      const codes = texte.match(/VIZ-2026-/g)?.length ?? 0;
      expect(texte.match(/Paris & Lyon|Montréal|Dubaï/g)?.length ?? 0).toBe(codes);
      lignes += codes;
    }
    expect(lignes).toBe(70);
    await contexte.close();
  });
});

describe('bloc d’orientation des paramètres et WhatsApp', () => {
  it('choix mémorisés avec leur message, puis recommandations rétablies', async () => {
    const { contexte, page } = await ouvrir();
    await appeler(page, 'blocOrientation');
    const message = () => page.getByTestId('message-parametres').textContent();
    expect(await page.getByTestId('param-orientation-liste-landscape').getAttribute('aria-checked')).toBe('true');
    await page.getByTestId('param-orientation-fiche-landscape').click();
    expect(await message()).toBe('Orientation des fiches individuelles enregistrée : Paysage.');
    await page.getByTestId('param-orientation-vierge-portrait').click();
    expect(await message()).toBe('Orientation des fiches vierges enregistrée : Portrait.');
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('zephal-doc-orientation-v1')))!)).toEqual({
      fiche: 'landscape',
      liste: 'landscape',
      vierge: 'portrait',
      contrat: 'portrait',
      derniere: 'portrait',
    });
    await page.getByTestId('btn-reset-orientation').click();
    expect(await message()).toBe(
      'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).',
    );
    expect(await page.evaluate(() => localStorage.getItem('zephal-doc-orientation-v1'))).toBeNull();
    expect(await page.getByTestId('param-orientation-fiche-portrait').getAttribute('aria-checked')).toBe('true');
    await contexte.close();
  });

  it('sans hôte, WhatsApp s’ouvre dans une nouvelle fenêtre avec le message encodé', async () => {
    const { contexte, page } = await ouvrir();
    const ouverture = contexte.waitForEvent('page');
    const r = await appeler<{ url: string }>(page, 'whatsapp', 'Été & #1\nfin', '+242 06 123 45 67');
    expect(r.url).toBe('https://wa.me/242061234567?text=%C3%89t%C3%A9%20%26%20%231%0Afin');
    await ouverture;
    await expect.poll(() => requetesBloquees(contexte)).toContain(r.url);
    await contexte.close();
  });
});
