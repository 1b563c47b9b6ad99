/**
 * The durable copy of the real application, on disk beside the web data: a wiped browser profile
 * finds its data again after the owner's PIN, the native window (WebKitGTK under Xvfb) then sees the
 * same data, and the other way round (native window first, then the browser shell); two windows used
 * in turn that both moved on show the comparison before anything is replaced; a damaged copy is set
 * aside and rebuilt, and a copy that cannot be written is said.
 */
import { existsSync, mkdirSync, mkdtempSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { attendreTexte, creerProprietaire, lireStore } from './outils-application';
import {
  attendreApplication,
  demarrerHoteNavigateur,
  ouvrirProfil,
  type HoteNavigateur,
} from './support/hote-navigateur';
import {
  attendreDansFenetre,
  cliquerDansFenetre,
  creerProprietaireDansFenetre,
  demarrerPilote,
  demarrerXvfb,
  saisirDansFenetre,
  type ApplicationPilotee,
} from './support/hote-bureau';
import { DOSSIER_WEB } from './support/page-de-test';

const MODULES = ['voyages_projets', 'dossiers_visa', 'vols_hebergements', 'sante_bagages', 'budget_voyage'];
const PIN = '123456';

const dossierCopie = (maison: string) => join(maison, '.local', 'share', 'ZEPHAL', 'com.zephal.trelmo');

interface Contenu {
  fiches: Record<string, string[]>;
  journal: string[];
}

async function contenu(page: Page): Promise<Contenu> {
  const fiches: Record<string, string[]> = {};
  for (const table of MODULES) fiches[table] = (await lireStore<{ id: string }>(page, table)).map((f) => f.id).sort();
  const journal = (await lireStore<{ id: string }>(page, 'journal')).map((e) => e.id).sort();
  return { fiches, journal };
}

/** Waits until the host acknowledged every write (the outbox is empty). */
async function attendreCopie(page: Page): Promise<void> {
  await expect.poll(async () => (await lireStore(page, 'envois')).length, { timeout: 20_000 }).toBe(0);
}

async function ouvrir(
  maison: string,
  profil: string,
): Promise<{ hote: HoteNavigateur; contexte: BrowserContext; page: Page }> {
  const hote = await demarrerHoteNavigateur(maison);
  const contexte = await ouvrirProfil(profil);
  const page = await contexte.newPage();
  await page.goto(hote.adresse);
  await attendreApplication(page);
  return { hote, contexte, page };
}

async function deverrouiller(page: Page) {
  await page.getByTestId('login-pin').fill(PIN);
  await page.getByTestId('bouton-deverrouiller').click();
  await page.getByTestId('accueil').waitFor();
}

async function fermer(session: { hote: HoteNavigateur; contexte: BrowserContext }) {
  await session.contexte.close();
  await session.hote.arreter();
}

/** The sorted ids of each module table and of the journal in the native window's database. */
const contenuFenetre = (app: ApplicationPilotee) =>
  app.executerAsync<Contenu & { envois: number }>(
    `const tables = arguments[0];
     const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
     ouverture.onsuccess = () => {
       const base = ouverture.result;
       const lire = (t) => new Promise((ok) => {
         const r = base.transaction(t).objectStore(t).getAllKeys();
         r.onsuccess = () => ok(r.result.map(String).sort());
       });
       Promise.all([...tables, 'journal', 'envois'].map(lire)).then((listes) => {
         base.close();
         const fiches = {};
         tables.forEach((t, i) => (fiches[t] = listes[i]));
         done({ fiches, journal: listes[tables.length], envois: listes[tables.length + 1].length });
       });
     };`,
    MODULES,
  );

describe('durable copy of the application', () => {
  const dossiers: string[] = [];
  const temporaire = (prefixe: string) => {
    const dossier = mkdtempSync(join(tmpdir(), prefixe));
    dossiers.push(dossier);
    return dossier;
  };

  afterAll(() => {
    for (const dossier of dossiers) rmSync(dossier, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('a wiped profile recovers every record and the journal after the owner PIN, and the native window sees them', async () => {
    const maison = temporaire('zephal-copie-');
    const profil = temporaire('zephal-profil-');

    // Records typed through the forms of the browser shell.
    let session = await ouvrir(maison, profil);
    await creerProprietaire(session.page, PIN);
    await session.page.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(session.page, 'kpi-total-fiches', '15');
    const page = session.page;
    await page.getByTestId('nav-module1').click();
    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('champ-destination').fill('Dakar, Sénégal');
    await page.getByTestId('champ-voyageur_nom').fill('Awa Diallo');
    await page.getByTestId('champ-montant_attendu').fill('2450000');
    await page.getByTestId('champ-montant_verse').fill('1400000');
    await page.getByTestId('champ-date_retour').fill('20032027');
    await page.getByTestId('champ-nb_voyageurs').fill('2');
    await page.getByTestId('champ-motif_voyage').selectOption('Tourisme / Vacances');
    await page.getByTestId('bouton-enregistrer').click();
    await session.page.getByText('Enregistrement créé avec succès.').waitFor();
    await attendreCopie(session.page);
    const attendu = await contenu(session.page);
    expect(Object.values(attendu.fiches).flat().length).toBeGreaterThanOrEqual(16);
    await fermer(session);

    // The browser's profile is wiped: recovery, never the wizard.
    rmSync(profil, { recursive: true, force: true });
    session = await ouvrir(maison, profil);
    await session.page.getByTestId('ecran-recuperation').waitFor();
    expect(await session.page.getByTestId('recuperation-resume').textContent()).toMatch(
      /^Données retrouvées sur cet ordinateur : [\d  ]+ enregistrements, dernière modification le \d\d\/\d\d\/\d{4} à \d\d:\d\d\.$/,
    );
    expect(await session.page.getByTestId('bouton-creer-proprietaire').count()).toBe(0);
    const resultats = join(DOSSIER_WEB, 'test-results');
    mkdirSync(resultats, { recursive: true });
    await session.page.screenshot({ path: join(resultats, 'recuperation.png') });
    await session.page.setViewportSize({ width: 375, height: 812 });
    await session.page.screenshot({ path: join(resultats, 'recuperation-telephone.png') });
    await session.page.setViewportSize({ width: 1200, height: 800 });
    await session.page.getByTestId('recuperation-pin').fill('654321');
    await session.page.getByTestId('bouton-recuperer').click();
    await attendreTexte(session.page, 'recuperation-erreur', 'Code PIN incorrect. Veuillez réessayer.');
    await session.page.getByTestId('recuperation-pin').fill(PIN);
    await session.page.getByTestId('bouton-recuperer').click();
    await session.page.getByTestId('accueil').waitFor({ timeout: 60_000 });
    expect(await contenu(session.page)).toEqual(attendu);
    expect((await lireStore(session.page, 'comptes')).length).toBe(1);
    await fermer(session);

    // The native window has a profile of its own, empty: it finds the same data.
    const ecran = await demarrerXvfb();
    const pilote = await demarrerPilote(ecran, maison);
    try {
      const app = await pilote.ouvrirApplication();
      try {
        await attendreDansFenetre(app, '[data-testid="ecran-recuperation"]');
        await saisirDansFenetre(app, 'recuperation-pin', PIN);
        await app.executer('document.querySelector(\'[data-testid="bouton-recuperer"]\').click()');
        await attendreDansFenetre(app, '[data-testid="accueil"]');
        const fiches = await app.executerAsync<number>(
          `const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
           ouverture.onsuccess = () => {
             const requete = ouverture.result.transaction('sante_bagages').objectStore('sante_bagages').count();
             requete.onsuccess = () => { ouverture.result.close(); done(requete.result); };
           };`,
        );
        expect(fiches).toBe(attendu.fiches.sante_bagages.length);
      } finally {
        await app.fermer();
      }
    } finally {
      await pilote.arreter();
      await ecran.arreter();
    }
  }, 300_000);

  it('data typed in the native window first is found by the browser shell after the window closed', async () => {
    const maison = temporaire('zephal-copie-');
    const profil = temporaire('zephal-profil-');
    let attendu: Contenu;
    const ecran = await demarrerXvfb();
    const pilote = await demarrerPilote(ecran, maison);
    try {
      const app = await pilote.ouvrirApplication();
      try {
        await creerProprietaireDansFenetre(app, PIN);
        await cliquerDansFenetre(app, 'charger-exemples-accueil');
        let lu = await contenuFenetre(app);
        for (let essai = 0; essai < 200 && (lu.fiches.voyages_projets.length === 0 || lu.envois > 0); essai++) {
          await new Promise((ok) => setTimeout(ok, 100));
          lu = await contenuFenetre(app);
        }
        expect(lu.envois).toBe(0);
        attendu = { fiches: lu.fiches, journal: lu.journal };
        expect(Object.values(attendu.fiches).flat().length).toBe(15);
      } finally {
        await app.fermer();
      }
    } finally {
      await pilote.arreter();
      await ecran.arreter();
    }

    // The browser shell keeps a profile of its own, empty: the owner's PIN brings the same data.
    const session = await ouvrir(maison, profil);
    await session.page.getByTestId('ecran-recuperation').waitFor();
    expect(await session.page.getByTestId('bouton-creer-proprietaire').count()).toBe(0);
    await session.page.getByTestId('recuperation-pin').fill(PIN);
    await session.page.getByTestId('bouton-recuperer').click();
    await session.page.getByTestId('accueil').waitFor({ timeout: 60_000 });
    expect(await contenu(session.page)).toEqual(attendu);
    expect((await lireStore(session.page, 'comptes')).length).toBe(1);
    await fermer(session);
  }, 300_000);

  it('two windows used in turn, both ahead: the comparison comes first, then the newer versions win', async () => {
    const maison = temporaire('zephal-copie-');
    const profilA = temporaire('zephal-profil-a-');
    const profilB = temporaire('zephal-profil-b-');
    const dossier = dossierCopie(maison);
    const destination = async (page: Page) =>
      (await lireStore<{ code_voyage: string; destination: string }>(page, 'voyages_projets')).find(
        (f) => f.code_voyage === 'VIZ-2026-001',
      )?.destination;
    const modifier = async (page: Page, nouvelle: string) => {
      await page.getByTestId('nav-module1').click();
      await page.getByTestId('recherche-module1').fill('VIZ-2026-001');
      await page.getByTestId('modifier-ligne-module1').first().click();
      await page.getByTestId('champ-destination').fill(nouvelle);
      await page.getByTestId('bouton-enregistrer').click();
      await page.getByText('Modifications enregistrées.').waitFor();
    };

    // Window A: the owner and the examples, all in the copy.
    let session = await ouvrir(maison, profilA);
    await creerProprietaire(session.page, PIN);
    await session.page.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(session.page, 'kpi-total-fiches', '15');
    await attendreCopie(session.page);
    await fermer(session);

    // Window B finds them and changes one trip twice.
    session = await ouvrir(maison, profilB);
    await session.page.getByTestId('recuperation-pin').fill(PIN);
    await session.page.getByTestId('bouton-recuperer').click();
    await session.page.getByTestId('accueil').waitFor({ timeout: 60_000 });
    await modifier(session.page, 'Accra (B)');
    await modifier(session.page, 'Accra, Ghana (B)');
    await attendreCopie(session.page);
    await fermer(session);

    // Window A changes the same trip while its copy cannot be written: its change stays unsent.
    const cote = join(maison, 'copie-de-cote');
    mkdirSync(cote);
    for (const nom of readdirSync(dossier).filter((n) => n.startsWith('donnees.sqlite')))
      renameSync(join(dossier, nom), join(cote, nom));
    mkdirSync(join(dossier, 'donnees.sqlite'));
    session = await ouvrir(maison, profilA);
    await deverrouiller(session.page);
    await session.page.getByTestId('avertissement-copie').waitFor();
    await modifier(session.page, 'Lomé (A)');
    expect((await lireStore(session.page, 'envois')).length).toBeGreaterThan(0);
    await fermer(session);
    rmSync(join(dossier, 'donnees.sqlite'), { recursive: true });
    for (const nom of readdirSync(cote)) renameSync(join(cote, nom), join(dossier, nom));

    // Window A again: the comparison is shown and nothing of A is replaced before the confirmation.
    session = await ouvrir(maison, profilA);
    await deverrouiller(session.page);
    const modale = session.page.getByTestId('modale-rattrapage');
    await modale.waitFor();
    expect(await modale.getByTestId('tableau-comparaison').locator('tbody tr').count()).toBe(6);
    expect(await modale.getByTestId('liste-ecrasees').textContent()).toContain('VIZ-2026-001');
    expect(await destination(session.page)).toBe('Lomé (A)');
    const resultats = join(DOSSIER_WEB, 'test-results');
    mkdirSync(resultats, { recursive: true });
    await session.page.screenshot({ path: join(resultats, 'rattrapage-comparaison.png') });
    expect(await modale.getByTestId('confirmer-rattrapage').isDisabled()).toBe(true);
    await modale.getByTestId('alerte-ecrasees').click();
    await modale.getByTestId('confirmer-rattrapage').click();
    await modale.waitFor({ state: 'detached' });
    expect(await destination(session.page)).toBe('Accra, Ghana (B)');
    await attendreCopie(session.page);
    expect(readdirSync(join(dossier, 'points')).some((nom) => nom.includes('securite'))).toBe(true);
    await fermer(session);

    // Window B takes A's other writes in without asking (it has nothing unsent) and sees the same trip.
    session = await ouvrir(maison, profilB);
    await deverrouiller(session.page);
    await expect.poll(() => destination(session.page), { timeout: 20_000 }).toBe('Accra, Ghana (B)');
    expect(await session.page.getByTestId('modale-rattrapage').count()).toBe(0);
    await fermer(session);
  }, 300_000);

  it('sets a damaged copy aside and rebuilds it; a copy that cannot be written is said, and nothing is lost', async () => {
    const maison = temporaire('zephal-copie-');
    const profil = temporaire('zephal-profil-');
    let session = await ouvrir(maison, profil);
    await creerProprietaire(session.page, PIN);
    await attendreCopie(session.page);
    await fermer(session);

    const fichier = join(dossierCopie(maison), 'donnees.sqlite');
    writeFileSync(fichier, Buffer.alloc(4096, 0x5a));
    session = await ouvrir(maison, profil);
    await attendreTexte(
      session.page,
      'information-copie',
      /^La copie de vos données sur cet ordinateur était endommagée/,
    );
    expect(readdirSync(dossierCopie(maison)).some((nom) => nom.startsWith('donnees.sqlite.endommage-'))).toBe(true);
    await deverrouiller(session.page);
    await attendreCopie(session.page);

    // The settings say where the copy is and list its restore points; one is restored after the comparison.
    await session.page.getByTestId('bouton-parametres').click();
    await session.page.getByTestId('liste-points-restauration').waitFor();
    expect(await session.page.getByTestId('emplacement-copie').textContent()).toContain(dossierCopie(maison));
    const resultats = join(DOSSIER_WEB, 'test-results');
    mkdirSync(resultats, { recursive: true });
    await session.page
      .getByTestId('carte-points-restauration')
      .screenshot({ path: join(resultats, 'points-restauration.png') });
    await session.page
      .getByTestId('liste-points-restauration')
      .getByRole('button', { name: 'Restaurer…' })
      .first()
      .click();
    await session.page.getByTestId('resume-restauration').waitFor();
    await session.page.screenshot({ path: join(resultats, 'points-restauration-comparaison.png') });
    if (await session.page.getByTestId('alerte-base-recente').count())
      await session.page.getByTestId('alerte-base-recente').click();
    await session.page.getByTestId('confirmer-point').click();
    await attendreTexte(session.page, 'message-parametres', /^Point de restauration rétabli/);
    await fermer(session);

    // A folder where the file should be: the copy cannot be opened, the application keeps working.
    // (The browser shell's port file stays: the page's data belongs to its origin.)
    for (const nom of readdirSync(dossierCopie(maison))) {
      if (nom.startsWith('donnees.sqlite')) rmSync(join(dossierCopie(maison), nom), { force: true });
    }
    mkdirSync(fichier);
    session = await ouvrir(maison, profil);
    await attendreTexte(session.page, 'avertissement-copie', /^Attention : la copie de sécurité de vos données/);
    await deverrouiller(session.page);
    await session.page.getByTestId('avertissement-copie').waitFor();
    await session.page.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(session.page, 'kpi-total-fiches', '15');
    expect((await lireStore(session.page, 'envois')).length).toBeGreaterThan(0);
    expect(existsSync(join(fichier, 'donnees.sqlite'))).toBe(false);
    await fermer(session);
  }, 180_000);
});
