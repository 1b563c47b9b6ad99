// Deadlines end to end: records typed through the forms reach the dashboard cards and the Échéances
// screen, an item opens its record, the start-up notice shows once a day, the schedule PDF reads
// back with pdftotext, the calendar file parses back and WhatsApp opens without a recipient.
// Then screenshots of the dashboard and the screen, desktop and phone, light and dark.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium, requetesBloquees } from './support/chromium';
import type { ServeurStatique } from './support/serveur-statique';
import { ajouterDansStore, attendreTexte, servirApplication } from './outils-application';
import { dansJours, semerVoyages } from './outils-echeances';
import { attendreMessage, ouvrirApplication, ouvrirModule, sansErreur, texte } from './outils-modules';

let navigateur: Browser;
let serveur: ServeurStatique;
let dossier: string;

beforeAll(async () => {
  dossier = mkdtempSync(join(tmpdir(), 'zephal-echeances-'));
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
  rmSync(dossier, { recursive: true, force: true });
});

const CODE = 'VIZ-E2E-1';
const chiffres = (date: string) => date.replace(/\//g, '');

/** Opens the module's form, fills the fields given (select options by text, dates as typed digits) and saves. */
async function saisir(
  page: Page,
  moduleId: string,
  champs: Record<string, string>,
  choix: Record<string, string> = {},
) {
  await ouvrirModule(page, moduleId);
  await page.getByTestId(`ajouter-${moduleId}`).click();
  for (const [cle, valeur] of Object.entries(champs)) await page.getByTestId(`champ-${cle}`).fill(valeur);
  for (const [cle, option] of Object.entries(choix)) await page.getByTestId(`champ-${cle}`).selectOption(option);
  await page.getByTestId('bouton-enregistrer').click();
  await attendreMessage(page, 'Enregistrement créé avec succès.');
}

/** Reads an iCalendar text back as a calendar program does: unfolded lines, one object per event. */
function lireIcs(ics: string): Array<Record<string, string>> {
  const lignes = ics.replace(/\r\n[ \t]/g, '').split('\r\n');
  const evenements: Array<Record<string, string>> = [];
  let courant: Record<string, string> | null = null;
  for (const ligne of lignes) {
    if (ligne === 'BEGIN:VEVENT') courant = {};
    else if (ligne === 'END:VEVENT' && courant) {
      evenements.push(courant);
      courant = null;
    } else if (courant) {
      const i = ligne.indexOf(':');
      courant[ligne.slice(0, i)] = ligne
        .slice(i + 1)
        .replace(/\\n/g, '\n')
        .replace(/\\([,;\\])/g, '$1');
    }
  }
  return evenements;
}

describe('échéances', () => {
  it('des fiches saisies aux cartes, à l’écran Échéances, au PDF, au calendrier et à WhatsApp', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { exemples: false });
    const { page, contexte } = s;
    const [depart, retour, rdv, prep, passeport] = await Promise.all([
      dansJours(page, 20),
      dansJours(page, 30),
      dansJours(page, -3),
      dansJours(page, 5),
      // Valid until the return plus six months minus one day: too short.
      page.evaluate(() => {
        const d = new Date();
        d.setDate(d.getDate() + 30);
        d.setMonth(d.getMonth() + 6);
        d.setDate(d.getDate() - 1);
        return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
      }),
    ]);

    await saisir(page, 'module1', {
      code_voyage: CODE,
      destination: 'Dakar, Sénégal',
      voyageur_nom: 'Awa Diallo',
      date_depart: chiffres(depart),
      date_retour: chiffres(retour),
      nb_voyageurs: '2',
      montant_attendu: '1000000',
      montant_verse: '250000',
    });
    await saisir(
      page,
      'module2',
      {
        code_voyage: CODE,
        organisme: 'Consulat de France',
        date_rdv: chiffres(rdv),
        date_validite: chiffres(retour),
        quantite: '1',
        prix_unitaire: '50000',
        montant_verse: '0',
      },
      { type_piece: 'Formulaire visa / TLS / VFS', statut: 'En cours' },
    );
    await saisir(
      page,
      'module2',
      {
        code_voyage: CODE,
        organisme: 'DGDI',
        date_rdv: chiffres(rdv),
        date_validite: chiffres(passeport),
        quantite: '1',
        prix_unitaire: '60000',
        montant_verse: '60000',
      },
      { type_piece: 'Passeport biométrique', statut: 'Validé' },
    );
    await saisir(
      page,
      'module3',
      {
        code_voyage: CODE,
        compagnie_hotel: 'Air Côte',
        detail_trajet: 'BZV — DSS',
        quantite: '2',
        prix_unitaire: '300000',
        montant_verse: '0',
      },
      { statut: 'Option bloquée' },
    );
    await saisir(
      page,
      'module4',
      {
        code_voyage: CODE,
        date_echeance: chiffres(prep),
        designation: 'Vaccin fièvre jaune',
        lieu_centre: 'Centre de vaccination',
        quantite: '2',
        prix_unitaire: '15000',
      },
      { statut: 'À faire' },
    );

    // The dashboard: one card, counts above it.
    await page.getByTestId('nav-accueil').click();
    const carte = page.getByTestId(`carte-voyage-${CODE}`);
    await carte.waitFor();
    await attendreTexte(page, 'compte-en-retard', '2 échéances en retard');
    expect(await texte(page, 'compte-urgent')).toBe('1 urgente (7 jours)');
    expect(await texte(page, `rebours-${CODE}`)).toBe('J-20');
    expect(await texte(page, `finance-${CODE}`)).toBe('250 000 FCFA / 1 000 000 FCFA');
    expect([
      await texte(page, `pieces-${CODE}`),
      await texte(page, `reservations-${CODE}`),
      await texte(page, `preparatifs-${CODE}`),
    ]).toEqual(['1/2', '0/1', '0/1']);
    const prochaines = await carte.locator('.zephal-echeance').allTextContents();
    // The three nearest items, then the passport that expires too soon (dated at departure).
    expect(prochaines).toHaveLength(4);
    expect(prochaines[3]).toContain('Passeport valable');
    expect(prochaines[0]).toContain(`En retard${rdv}RDV / dépôt « Formulaire visa / TLS / VFS »`);
    expect(prochaines[1]).toContain('non confirmé');
    expect(prochaines[2]).toContain(`Urgent${prep}« Vaccin fièvre jaune »`);

    // An item opens its record; back returns to the list, then home.
    await carte.locator('.zephal-echeance').first().click();
    await page.getByTestId('fiche-module2').waitFor();
    expect(await texte(page, 'fiche-module2')).toContain('Consulat de France');

    // A reload within the session is a start-up: the notice shows once, then not again today.
    await page.reload();
    await attendreTexte(page, 'avis-echeances', /^2 échéances en retard/);
    await page.getByTestId('avis-echeances-ouvrir').click();
    await page.getByTestId('ecran-echeances').waitFor();
    await page.reload();
    await page.getByTestId('tableau-voyages').waitFor();
    expect(await page.getByTestId('avis-echeances').count()).toBe(0);

    // The screen, filtered on the trip.
    await page.getByTestId('nav-echeances').click();
    const groupe = page.getByTestId(`groupe-echeances-${CODE}`);
    await groupe.waitFor();
    expect(await groupe.locator('.zephal-severite h4').allTextContents()).toEqual([
      'En retard 2',
      'Urgent 1',
      'À venir 2',
    ]);
    await page.getByTestId('filtre-voyage-echeances').selectOption(CODE);
    expect(await texte(page, 'compte-echeances')).toBe('5 échéances dans les 30 prochains jours ou en retard');

    const [pdf] = await Promise.all([page.waitForEvent('download'), page.getByTestId('pdf-echeances').click()]);
    expect(pdf.suggestedFilename()).toMatch(/^echeancier-VIZ-E2E-1-\d{2}-\d{2}-\d{4}\.pdf$/);
    const cheminPdf = join(dossier, 'echeancier.pdf');
    await pdf.saveAs(cheminPdf);
    const textePdf = execFileSync('pdftotext', ['-layout', cheminPdf, '-'], { encoding: 'utf8' });
    expect(textePdf).toContain('ÉCHÉANCIER DU VOYAGE VIZ-E2E-1');
    expect(textePdf).toContain(`Réf. : ${CODE}`);
    expect(textePdf).toContain('Vaccin fièvre jaune');
    expect(textePdf).toMatch(/Passeport valable jusqu'au/);
    await attendreTexte(page, 'message-echeances', /^Fichier « echeancier-VIZ-E2E-1-.*\.pdf » téléchargé\./);

    const [ics] = await Promise.all([page.waitForEvent('download'), page.getByTestId('ics-echeances').click()]);
    const cheminIcs = join(dossier, 'echeancier.ics');
    await ics.saveAs(cheminIcs);
    const brut = readFileSync(cheminIcs, 'utf8');
    expect(brut.startsWith('BEGIN:VCALENDAR\r\n')).toBe(true);
    for (const ligne of brut.split('\r\n')) expect(Buffer.byteLength(ligne)).toBeLessThanOrEqual(75);
    const evenements = lireIcs(brut);
    expect(evenements).toHaveLength(5);
    const vaccin = evenements.find((e) => e.SUMMARY.includes('Vaccin fièvre jaune'));
    expect(vaccin?.['DTSTART;VALUE=DATE']).toBe(prep.split('/').reverse().join(''));
    expect(vaccin?.DTSTAMP).toMatch(/^\d{8}T\d{6}Z$/);
    expect(new Set(evenements.map((e) => e.UID)).size).toBe(5);

    // WhatsApp: no preset recipient, the late and urgent items only.
    await page.getByTestId(`whatsapp-echeances-${CODE}`).click();
    await expect.poll(() => requetesBloquees(contexte).find((u) => u.includes('wa.me'))).toBeTruthy();
    const lien = requetesBloquees(contexte).find((u) => u.includes('wa.me'))!;
    expect(lien.startsWith('https://wa.me/?text=')).toBe(true);
    const message = decodeURIComponent(new URL(lien).searchParams.get('text') ?? '');
    expect(message).toContain(`Échéances du voyage ${CODE}`);
    expect(message).toContain('*En retard (2)*');
    expect(message).toContain('*Urgent (1)*');
    expect(message).not.toContain('Passeport');
    await sansErreur(s);
  }, 240_000);

  it('un lecteur voit les mêmes cartes et l’avis, et ouvre les fiches sans rien pouvoir modifier', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { exemples: false });
    const { page } = s;
    await ajouterDansStore(page, 'comptes', {
      id: 'ffffffff-0000-4000-8000-0000000000ec',
      identifiant: 'lea',
      nom_affiche: 'lea',
      nom_complet: 'Léa Mboumba',
      role: 'lecteur',
      sel_hex: '00',
      pin_hash_hex: '00',
      actif: true,
      cree_le: '2026-12-01T10:00:00.000Z',
    });
    await page.evaluate(() => sessionStorage.setItem('zephal-session-uid', 'ffffffff-0000-4000-8000-0000000000ec'));
    await semerVoyages(page, 3, 12);
    await attendreTexte(page, 'avis-echeances', /échéances? en retard/);
    expect(await page.locator('.zephal-sous-titre').textContent()).toContain('(Lecteur)');
    expect(await page.locator('.zephal-carte-voyage').count()).toBe(3);
    await page.locator('.zephal-carte-voyage .zephal-echeance').first().click();
    await page.locator('[data-testid^="fiche-module"]').first().waitFor();
    expect(await page.locator('[data-testid^="modifier-fiche-"]').count()).toBe(0);
    await sansErreur(s);
  }, 120_000);
});

describe.each([
  ['bureau', false],
  ['telephone', true],
] as const)('captures des échéances %s', (nom, telephone) => {
  it.each(['clair', 'sombre'] as const)('thème %s', async (theme) => {
    const captures = process.env.ZEPHAL_CAPTURES ?? join(dossier, 'captures');
    mkdirSync(captures, { recursive: true });
    const s = await ouvrirApplication(navigateur, serveur.url, {
      exemples: false,
      ...(telephone ? { telephone: true } : { viewport: { width: 1200, height: 800 } }),
    });
    const { page } = s;
    await semerVoyages(page, 4, 24);
    await page.getByTestId('tableau-voyages').waitFor();
    await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
    const largeur = await page.evaluate(() => window.innerWidth);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(largeur);
    await page.screenshot({ path: join(captures, `echeances-accueil-${nom}-${theme}.png`), fullPage: true });
    if (telephone) {
      await page.getByTestId('btn-nav-plus').click();
      await page.getByTestId('plus-echeances').click();
    } else await page.getByTestId('nav-echeances').click();
    await page.getByTestId('ecran-echeances').locator('.zephal-groupe-echeances').first().waitFor();
    // One trip, as a family would look at it (every trip makes a page too long for a phone capture).
    await page.getByTestId('filtre-voyage-echeances').selectOption('VOY-0001');
    expect(await page.locator('.zephal-groupe-echeances').count()).toBe(1);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(largeur);
    await page.screenshot({ path: join(captures, `echeances-ecran-${nom}-${theme}.png`), fullPage: true });
    console.log(`Captures des échéances : ${captures}`);
    await sansErreur(s);
  });
});
