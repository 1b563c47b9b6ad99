// Documents from the module screen of the built application: PDF export saved
// by the real host (host_stdio) or downloaded in a plain browser, CSV export and
// import, the alignment mode and the A4 preview.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte } from './support/chromium';
import { brancherHote } from './support/hote-page';
import { demarrerHoteStdio, type HoteStdio } from './support/hote-stdio';
import type { ServeurStatique } from './support/serveur-statique';
import { attendreTexte, creerProprietaire, lireStore, servirApplication } from './outils-application';
import { attendreMessage, nombreLignes, ouvrirApplication, ouvrirModule, sansErreur, texte } from './outils-modules';

let navigateur: Browser;
let serveur: ServeurStatique;
let dossier: string;

beforeAll(async () => {
  dossier = mkdtempSync(join(tmpdir(), 'zephal-documents-app-'));
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
  rmSync(dossier, { recursive: true, force: true });
});

/** Opens the first record of module 1 in the record view. */
async function ouvrirPremiereFiche(page: Page): Promise<void> {
  await ouvrirModule(page, 'module1');
  await page.getByTestId('ouvrir-ligne-module1').first().click();
  await page.getByTestId('fiche-module1').waitFor();
}

describe('export PDF de la fiche', () => {
  let hote: HoteStdio;
  beforeAll(async () => {
    hote = await demarrerHoteStdio();
  });
  afterAll(async () => {
    await hote?.arreter();
  });

  it('avec l’hôte : le fichier arrive dans Documents/ZEPHAL Trelmo Pro et le message donne son chemin', async () => {
    const contexte = await nouveauContexte(navigateur);
    await brancherHote(contexte, hote);
    const page = await contexte.newPage();
    const erreurs: string[] = [];
    page.on('pageerror', (e) => erreurs.push(e.message));
    await page.goto(serveur.url + '/');
    await creerProprietaire(page);
    await page.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(page, 'kpi-total-fiches', '15');
    await ouvrirPremiereFiche(page);

    await page.getByTestId('pdf-module1').click();
    const attendu =
      /^Fichier enregistré dans : (.+\/Documents\/ZEPHAL Trelmo Pro\/[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf) \(Portrait \(A4 vertical\)\)$/;
    const message = page.locator('[data-testid="message-info-module"] span');
    await expect.poll(() => message.textContent(), { timeout: 20_000 }).toMatch(attendu);
    const chemin = (await message.textContent())!.match(attendu)![1];
    expect(chemin.startsWith(join(hote.maison, 'Documents', 'ZEPHAL Trelmo Pro'))).toBe(true);
    expect(readFileSync(chemin).subarray(0, 5).toString()).toBe('%PDF-');
    expect(execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' })).toContain('PROJET DE VOYAGE');
    expect(hote.ouvertures()).toEqual([]);

    // A landscape sheet chosen in the record view, then the preview's "Externe" asks the host to open it.
    await page.getByTestId('orientation-fiche-landscape').click();
    await page.getByTestId('apercu-fiche-module1').click();
    await page.getByTestId('visualiseur-a4-interne').waitFor();
    expect(await page.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    await page.getByTestId('apercu-ouvrir-externe').click();
    await expect.poll(() => hote.ouvertures().length, { timeout: 20_000 }).toBe(1);
    expect(hote.ouvertures()[0]).toMatch(/[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
    // The host records the opening before its answer reaches the page, which then writes the status.
    await expect
      .poll(() => texte(page, 'apercu-statut'), { timeout: 20_000 })
      .toMatch(/^Fichier enregistré dans : .*\(Paysage \(A4 horizontal\)\)$/);
    expect(erreurs).toEqual([]);
    await contexte.close();
  });

  it('dans un navigateur : le même export est téléchargé sous son nom', async () => {
    const session = await ouvrirApplication(navigateur, serveur.url);
    const { page } = session;
    await ouvrirPremiereFiche(page);
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('pdf-module1').click(),
    ]);
    const nom = telechargement.suggestedFilename();
    expect(nom).toMatch(/^[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
    await attendreMessage(page, `Fichier « ${nom} » téléchargé. (Portrait (A4 vertical))`);
    const chemin = join(dossier, nom);
    await telechargement.saveAs(chemin);
    expect(execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' })).toMatch(/Réf\.\s: VIZ-2026-001/);
    await sansErreur(session);
  });
});

describe('outils de la liste', () => {
  it('CSV exporté puis réimporté : les trois fiches sont mises à jour, pas copiées', async () => {
    const session = await ouvrirApplication(navigateur, serveur.url);
    const { page } = session;
    await ouvrirModule(page, 'module1');
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('csv-export-module1').click(),
    ]);
    const nom = telechargement.suggestedFilename();
    expect(nom).toMatch(/^module1-\d{2}-\d{2}-\d{4}\.csv$/);
    await attendreMessage(page, `3 ligne(s) CSV exportée(s). Fichier « ${nom} » téléchargé.`);
    const chemin = join(dossier, nom);
    await telechargement.saveAs(chemin);
    const csv = readFileSync(chemin, 'utf8');
    expect(csv.startsWith('\uFEFFCode voyage;Pays / Ville cible;')).toBe(true);
    expect(csv.split('\r\n')).toHaveLength(4);

    const [choix] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByTestId('csv-import-module1').click(),
    ]);
    await choix.setFiles(chemin);
    await attendreMessage(
      page,
      "3 ligne(s) importée(s) depuis le fichier CSV, dont 3 mise(s) à jour d'enregistrements existants.",
    );
    expect(await nombreLignes(page, 'module1')).toBe(3);
    expect(await texte(page, 'compte-module1')).toMatch(/^3 /);
    const fiches = await lireStore(page, 'voyages_projets');
    expect(fiches.map((f) => f.version_enregistrement)).toEqual([2, 2, 2]);
    await sansErreur(session);
  });

  it('mode alignement : cellule, colonne, compte du bouton et réinitialisation', async () => {
    const session = await ouvrirApplication(navigateur, serveur.url);
    const { page } = session;
    await ouvrirModule(page, 'module1');
    const bouton = page.getByTestId('alignement-cellules-module1');
    expect(await bouton.textContent()).toBe('Alignement');
    await bouton.click();
    expect(await bouton.getAttribute('aria-pressed')).toBe('true');
    expect(await texte(page, 'align-cible-label')).toBe('Ligne 1 · Code voyage');
    await page.getByTestId('align-h-right').click();
    const premiere = page.locator('[data-testid="liste-module1"] tbody tr').first();
    const idPremiere = await premiere.getAttribute('data-fiche-id');
    const cellule = page.locator(`td[data-cell-key="${idPremiere}::code_voyage"]`);
    expect(await cellule.getAttribute('data-align-h')).toBe('right');
    expect(await cellule.evaluate((td) => (td as HTMLElement).style.textAlign)).toBe('right');

    // A header click in alignment mode chooses the column instead of sorting.
    await page.getByTestId('trier-destination').click();
    expect(await texte(page, 'align-cible-label')).toBe('En-tête · Pays / Ville cible');
    expect(await page.getByTestId('align-portee-colonne').getAttribute('aria-pressed')).toBe('true');
    await page.getByTestId('align-h-center').click();
    const destinations = await page
      .locator('[data-col-key="destination"], td[data-cell-key$="::destination"]')
      .evaluateAll((cellules) => cellules.map((c) => c.getAttribute('data-align-h')));
    expect(destinations).toEqual(['center', 'center', 'center', 'center']);
    await page.getByTestId('align-pad-confort').click();
    expect(await bouton.textContent()).toBe('Alignement (2)');
    const stocke = await page.evaluate(() => JSON.parse(localStorage.getItem('zephal-table-align-v1') ?? '{}'));
    expect(stocke.module1.colonnes).toEqual({ destination: { h: 'center', pad: 'confort' } });

    await page.getByTestId('align-reset').click();
    expect(await bouton.textContent()).toBe('Alignement');
    expect(await cellule.getAttribute('data-align-h')).toBe('center');
    await bouton.click();
    expect(await page.getByTestId('barre-alignement-cellules').count()).toBe(0);
    await sansErreur(session);
  });

  it('aperçu de l’état : dialogue, paysage par défaut, retour ferme l’aperçu avant la liste', async () => {
    const session = await ouvrirApplication(navigateur, serveur.url);
    const { page } = session;
    await ouvrirModule(page, 'module1');
    await page.getByTestId('apercu-module1').click();
    await page.getByRole('dialog', { name: 'Visualiseur PDF A4 : État — Voyages et itinéraires' }).waitFor();
    expect(await page.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    expect(await page.locator('[data-testid="apercu-feuille-a4"] th').count()).toBe(9);
    await page.evaluate(() => void window.dispatchEvent(new Event('zephal-back')));
    await page.getByTestId('visualiseur-a4-interne').waitFor({ state: 'detached' });
    expect(await page.locator('[data-testid="ecran-module"][data-module="module1"]').count()).toBe(1);

    // The blank form follows the stored preference until the list orientation changes in this visit.
    const [vierge] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('fiche-vierge-module1').click(),
    ]);
    expect(vierge.suggestedFilename()).toBe('fiche-vierge-module1-landscape.pdf');
    await attendreMessage(page, 'Fichier « fiche-vierge-module1-landscape.pdf » téléchargé. (Paysage (A4 horizontal))');
    await page.getByTestId('orientation-liste-portrait').click();
    const [vierge2] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('fiche-vierge-module1').click(),
    ]);
    expect(vierge2.suggestedFilename()).toBe('fiche-vierge-module1-portrait.pdf');
    await sansErreur(session);
  });

  it('au téléphone : « PDF interne » ouvre l’aperçu, la feuille d’actions aussi, et le mode alignement montre le tableau complet', async () => {
    const session = await ouvrirApplication(navigateur, serveur.url, { telephone: true });
    const { page } = session;
    await ouvrirModule(page, 'module1');
    await page.getByTestId('btn-actions-ligne-module1').first().click();
    await page.getByTestId('action-pdf-ligne-module1').click();
    await page.getByTestId('visualiseur-a4-interne').waitFor();
    expect(await page.getByTestId('apercu-feuille-a4').getAttribute('data-orientation')).toBe('portrait');
    await page.getByTestId('fermer-apercu').click();
    await page.getByTestId('visualiseur-a4-interne').waitFor({ state: 'detached' });

    await page.getByTestId('btn-actions-ligne-module1').first().click();
    await page.getByTestId('action-ouvrir-module1').click();
    await page.getByTestId('fiche-module1').waitFor();
    await page.getByTestId('pdf-module1').click();
    await page.getByTestId('visualiseur-a4-interne').waitFor();
    await page.getByTestId('doc-btn-retour').click();
    await page.getByTestId('btn-retour-vue-module').click();

    const liste = page.getByTestId('liste-module1');
    expect(await liste.getAttribute('data-mobile-table')).toBe('1');
    await page.getByTestId('btn-outils-mobile').click();
    await page.getByTestId('alignement-cellules-module1').click();
    await page.getByTestId('barre-alignement-cellules').waitFor();
    expect(await liste.getAttribute('data-mobile-table')).toBeNull();
    expect(await liste.locator('thead th[data-col-key]').count()).toBe(6);
    await sansErreur(session);
  });
});
