// Encrypted backup from the settings screen of the built application: the file
// is checked with Node's own PBKDF2 and AES-256-GCM, and files made by Node are
// restored in the application.
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  ajouterDansStore,
  attendreTexte,
  creerProprietaire,
  lireStore,
  preparerApplication,
  retourFenetre,
  titreAccueil,
} from './outils-application';
import { ouvrirApplication, sansErreur } from './outils-modules';
import { nouveauContexte } from './support/chromium';
import { brancherHote } from './support/hote-page';
import { demarrerHoteStdio, type HoteStdio } from './support/hote-stdio';

const env = preparerApplication();
const PHRASE = 'Brazzaville, été 2026';
const TABLES = ['voyages_projets', 'dossiers_visa', 'vols_hebergements', 'sante_bagages', 'budget_voyage'];
const MESSAGE_INVALIDE = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';

interface FichierSauvegarde {
  version: number;
  algorithme: string;
  kdf: string;
  iterations?: number;
  sel: number[];
  iv: number[];
  donnees: number[];
}

function dechiffrerAvecNode(f: FichierSauvegarde, phrase: string): Record<string, unknown> {
  const cle = pbkdf2Sync(Buffer.from(phrase, 'utf8'), Buffer.from(f.sel), f.iterations ?? 600_000, 32, 'sha256');
  const donnees = Buffer.from(f.donnees);
  const d = createDecipheriv('aes-256-gcm', cle, Buffer.from(f.iv));
  d.setAuthTag(donnees.subarray(-16));
  return JSON.parse(Buffer.concat([d.update(donnees.subarray(0, -16)), d.final()]).toString('utf8'));
}

function chiffrerAvecNode(contenu: object, phrase: string): FichierSauvegarde {
  const sel = randomBytes(16);
  const iv = randomBytes(12);
  const c = createCipheriv('aes-256-gcm', pbkdf2Sync(phrase, sel, 600_000, 32, 'sha256'), iv);
  const chiffre = Buffer.concat([c.update(JSON.stringify(contenu), 'utf8'), c.final(), c.getAuthTag()]);
  // No `iterations` field: the application reads it as 600,000.
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    sel: [...sel],
    iv: [...iv],
    donnees: [...chiffre],
  };
}

async function ouvrirParametres(page: Page): Promise<void> {
  await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('ecran-parametres').waitFor();
}

const dialogue = (page: Page) => page.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });

/** Exports with the phrase and returns the downloaded file's name and text. */
async function exporter(page: Page, phrase: string): Promise<{ nom: string; texte: string }> {
  await page.getByTestId('btn-exporter-sauvegarde').click();
  expect(await dialogue(page).locator('h2').textContent()).toBe('Exporter une sauvegarde chiffrée');
  await page.getByTestId('input-phrase-sauvegarde').fill(phrase);
  // Typed twice; a different confirmation is refused first.
  await page.getByTestId('input-phrase-confirmation').fill(`${phrase}x`);
  await page.getByTestId('confirmer-sauvegarde').click();
  await attendreTexte(page, 'erreur-sauvegarde', 'Les deux phrases secrètes ne correspondent pas.');
  await page.getByTestId('input-phrase-confirmation').fill(phrase);
  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    // The busy state shows while the key is derived.
    page.getByTestId('sauvegarde-en-cours').waitFor(),
    page.getByTestId('confirmer-sauvegarde').click(),
  ]);
  const nom = telechargement.suggestedFilename();
  const texte = readFileSync(await telechargement.path(), 'utf8');
  await attendreTexte(
    page,
    'message-parametres',
    `Sauvegarde chiffrée AES-256-GCM créée. Fichier « ${nom} » téléchargé.`,
  );
  expect(await dialogue(page).count()).toBe(0);
  return { nom, texte };
}

/** Chooses a file for the restore and submits the phrase; the dialog stays open on failure. */
async function restaurer(page: Page, texte: string, phrase: string): Promise<void> {
  await page.getByTestId('fichier-restaurer-sauvegarde').setInputFiles({
    name: 'sauvegarde.zephal.json',
    mimeType: 'application/json',
    buffer: Buffer.from(texte, 'utf8'),
  });
  expect(await dialogue(page).locator('h2').textContent()).toBe('Restaurer une sauvegarde chiffrée');
  await page.getByTestId('input-phrase-sauvegarde').fill(phrase);
  await page.getByTestId('confirmer-sauvegarde').click();
  // The file is decrypted and compared first; the restore runs only on the second confirmation.
  const resume = page.getByTestId('resume-restauration');
  await Promise.race([resume.waitFor(), page.getByTestId('erreur-sauvegarde').waitFor()]);
  if ((await resume.count()) === 0) return;
  if ((await page.getByTestId('alerte-base-recente').count()) > 0)
    await page.getByTestId('alerte-base-recente').locator('input').check();
  await page.getByTestId('confirmer-sauvegarde').click();
}

async function attendreRefus(page: Page): Promise<void> {
  await attendreTexte(page, 'erreur-sauvegarde', MESSAGE_INVALIDE);
  await page.getByRole('button', { name: 'Annuler' }).click();
  await dialogue(page).waitFor({ state: 'detached' });
}

async function instantane(page: Page) {
  const etat: Record<string, unknown[]> = {};
  for (const store of [...TABLES, 'parametres', 'journal', 'meta']) etat[store] = await lireStore(page, store);
  return etat;
}

describe('sauvegarde chiffrée', () => {
  it('export relu par Node, deux exports différents, refus sans écriture, restauration', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    const telechargements: string[] = [];
    page.on('download', (d) => telechargements.push(d.suggestedFilename()));
    await ouvrirParametres(page);

    // A 5-character phrase is refused in the dialog before any work.
    await page.getByTestId('btn-exporter-sauvegarde').click();
    await page.getByTestId('input-phrase-sauvegarde').fill('abcde');
    await page.getByTestId('confirmer-sauvegarde').click();
    await attendreTexte(page, 'erreur-sauvegarde', 'La phrase secrète doit contenir au moins 6 caractères.');
    await page.getByTestId('input-phrase-sauvegarde').fill('abcdef');
    expect(await page.getByTestId('erreur-sauvegarde').count()).toBe(0);
    await retourFenetre(page); // the back command closes the dialog
    await dialogue(page).waitFor({ state: 'detached' });
    expect(telechargements).toEqual([]);

    const a = await exporter(page, PHRASE);
    expect(a.nom).toMatch(/^sauvegarde-\d\d-\d\d-\d{4}-\d{4}\.zephal\.json$/);
    const fichierA = JSON.parse(a.texte) as FichierSauvegarde;
    expect(a.texte).toBe(JSON.stringify(fichierA, null, 2));
    expect(fichierA).toMatchObject({
      version: 1,
      algorithme: 'AES-256-GCM',
      kdf: 'PBKDF2-SHA-256',
      iterations: 600000,
    });
    const contenu = dechiffrerAvecNode(fichierA, PHRASE);
    expect(Object.keys(contenu)).toEqual(['application', 'exporte_le', 'structure', ...TABLES, 'modeles_preparation']);
    expect(contenu.application).toBe('com.zephal.trelmo');
    expect(Date.now() - Date.parse(contenu.exporte_le as string)).toBeLessThan(120_000);
    expect(contenu.structure).toMatchObject({ nomOrganisme: 'Mon Entreprise', devise: 'FCFA' });
    expect(TABLES.map((t) => (contenu[t] as unknown[]).length)).toEqual([3, 3, 3, 3, 3]);

    const b = await exporter(page, PHRASE);
    const fichierB = JSON.parse(b.texte) as FichierSauvegarde;
    for (const champ of ['sel', 'iv', 'donnees'] as const) expect(fichierB[champ]).not.toEqual(fichierA[champ]);

    // Examples removed after the export; refused restores change nothing.
    await page.getByTestId('btn-effacer-exemples').click();
    await attendreTexte(page, 'message-parametres', '15 exemples supprimés (vos fiches réelles sont préservées).');
    const avant = await instantane(page);
    const octetInverse = { ...fichierA, donnees: fichierA.donnees.map((v, i) => (i === 10 ? v ^ 0x01 : v)) };
    for (const [texte, phrase] of [
      [a.texte, PHRASE.slice(0, -1) + '7'],
      [a.texte.slice(0, Math.floor(a.texte.length / 2)), PHRASE],
      [JSON.stringify(octetInverse, null, 2), PHRASE],
    ]) {
      await restaurer(page, texte, phrase);
      await attendreRefus(page);
    }
    expect(await instantane(page)).toEqual(avant);

    await restaurer(page, a.texte, PHRASE);
    await attendreTexte(page, 'message-parametres', 'Sauvegarde restaurée : 5 module(s), 15 fiche(s).');
    expect(await dialogue(page).count()).toBe(0);
    for (const t of TABLES) expect(await lireStore(page, t)).toEqual(contenu[t]);
    const journal = await lireStore<{ horodatage: string; action: string; details: string }>(page, 'journal');
    const derniere = journal.sort((x, y) => x.horodatage.localeCompare(y.horodatage)).at(-1);
    expect(derniere).toMatchObject({ action: 'RESTAURATION_SAUVEGARDE', details: 'tables=5;lignes=15' });
    expect(await lireStore(page, 'meta')).toEqual(avant.meta);

    // The second file restores too.
    await restaurer(page, b.texte, PHRASE);
    await attendreTexte(page, 'message-parametres', 'Sauvegarde restaurée : 5 module(s), 15 fiche(s).');
    await page.getByTestId('nav-accueil').click();
    await attendreTexte(page, 'kpi-total-fiches', '15');
    await sansErreur(s);
  });

  it('base plus récente que la sauvegarde : comparaison, confirmation exigée, copie de sécurité téléchargée d’abord', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirParametres(page);
    const a = await exporter(page, PHRASE);
    await ajouterDansStore(page, 'budget_voyage', {
      id: 'apres',
      op_uuid: 'op-apres',
      cree_le: '2099-01-01T00:00:00.000Z',
      modifie_le: '2099-01-01T00:00:00.000Z',
      version_enregistrement: 1,
      est_exemple: false,
      est_formation: false,
    });
    await page
      .getByTestId('fichier-restaurer-sauvegarde')
      .setInputFiles({ name: 's.json', mimeType: 'application/json', buffer: Buffer.from(a.texte) });
    await page.getByTestId('input-phrase-sauvegarde').fill(PHRASE);
    await page.getByTestId('confirmer-sauvegarde').click();
    await page.getByTestId('alerte-base-recente').waitFor();
    expect(
      await page.getByTestId('resume-restauration').locator('tbody tr').nth(4).locator('td').allTextContents(),
    ).toEqual(['Budget voyage, change et dépenses', '3', '4']);
    expect(await page.getByTestId('confirmer-sauvegarde').isDisabled()).toBe(true);
    await page.getByTestId('alerte-base-recente').locator('input').check();
    const [securite] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('confirmer-sauvegarde').click(),
    ]);
    expect(securite.suggestedFilename()).toMatch(/^sauvegarde-avant-restauration-\d{13}\.zephal\.json$/);
    const copie = dechiffrerAvecNode(JSON.parse(readFileSync(await securite.path(), 'utf8')), PHRASE);
    expect((copie.budget_voyage as { id: string }[]).map((f) => f.id)).toContain('apres');
    await attendreTexte(page, 'message-parametres', 'Sauvegarde restaurée : 5 module(s), 15 fiche(s).');
    expect((await lireStore(page, 'budget_voyage')).map((f) => f.id)).not.toContain('apres');
    await sansErreur(s);
  });

  it('restaure un fichier fait hors de l’application : table absente laissée, paramètres appliqués', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    const budgetAvant = await lireStore(page, 'budget_voyage');
    const voyage = {
      id: 'ext-1',
      op_uuid: 'op-ext-1',
      cree_le: '2026-01-02T03:04:05.006Z',
      modifie_le: '2026-01-02T03:04:05.006Z',
      version_enregistrement: 4,
      est_exemple: false,
      est_formation: false,
      code_voyage: 'VIZ-2026-0999',
      destination: 'Abidjan',
    };
    const contenu = {
      application: 'com.zephal.trelmo',
      exporte_le: '2026-02-01T08:00:00.000Z',
      structure: { nomOrganisme: 'Agence Extérieure', devise: 'FCFA' },
      voyages_projets: [voyage],
      dossiers_visa: [],
      vols_hebergements: [],
      sante_bagages: [],
    };
    await ouvrirParametres(page);
    await restaurer(page, JSON.stringify(chiffrerAvecNode(contenu, PHRASE), null, 2), PHRASE);
    await attendreTexte(page, 'message-parametres', 'Sauvegarde restaurée : 4 module(s), 1 fiche(s).');
    expect(await lireStore(page, 'voyages_projets')).toEqual([voyage]);
    expect(await lireStore(page, 'dossiers_visa')).toEqual([]);
    expect(await lireStore(page, 'budget_voyage')).toEqual(budgetAvant);
    expect(await page.getByTestId('param-nom-org').inputValue()).toBe('Agence Extérieure');
    await page.getByTestId('nav-accueil').click();
    expect(await titreAccueil(page)).toBe('Tableau de bord — Agence Extérieure');
    await attendreTexte(page, 'kpi-total-fiches', '4');
    await sansErreur(s);
  });
});

describe('sauvegarde chiffrée avec l’hôte de bureau', () => {
  let hote: HoteStdio;
  beforeAll(async () => {
    hote = await demarrerHoteStdio();
  });
  afterAll(async () => {
    await hote?.arreter();
  });

  it('le fichier arrive dans Documents, sans être ouvert, et se restaure', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    await brancherHote(contexte, hote);
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);
    await page.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(page, 'kpi-total-fiches', '15');
    await ouvrirParametres(page);

    await page.getByTestId('btn-exporter-sauvegarde').click();
    await page.getByTestId('input-phrase-sauvegarde').fill(PHRASE);
    await page.getByTestId('input-phrase-confirmation').fill(PHRASE);
    await page.getByTestId('confirmer-sauvegarde').click();
    const dossier = join(hote.maison, 'Documents', 'ZEPHAL Trelmo Pro');
    await attendreTexte(
      page,
      'message-parametres',
      `Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ${dossier}/sauvegarde-`,
    );
    const message = (await page.getByTestId('message-parametres').locator('span').textContent()) ?? '';
    const chemin = message.replace('Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ', '');
    expect(chemin).toMatch(/\/sauvegarde-\d\d-\d\d-\d{4}-\d{4}\.zephal\.json$/);
    const texte = readFileSync(chemin, 'utf8');
    expect(TABLES.map((t) => (dechiffrerAvecNode(JSON.parse(texte), PHRASE)[t] as unknown[]).length)).toEqual([
      3, 3, 3, 3, 3,
    ]);
    expect(hote.ouvertures()).toEqual([]);

    await page.getByTestId('btn-effacer-exemples').click();
    await attendreTexte(page, 'message-parametres', '15 exemples supprimés');
    await restaurer(page, texte, PHRASE);
    await attendreTexte(page, 'message-parametres', 'Sauvegarde restaurée : 5 module(s), 15 fiche(s).');
    await contexte.close();
  });
});
