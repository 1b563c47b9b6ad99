// Training, help and about screens in the built application (browser, downloads).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { attendreTexte, lireStore, preparerApplication, retourFenetre } from './outils-application';
import { ouvrirApplication, sansErreur, texte } from './outils-modules';

const env = preparerApplication();
const dossier = mkdtempSync(join(tmpdir(), 'zephal-formation-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

// Right answers of every module's questions, in order (q1 1st, q2 2nd, q3 2nd, q4 1st, q5 2nd).
const BONNES = [0, 1, 1, 0, 1];

/** Opens the evaluation of a module and answers, the first `bonnes` right and the others wrong. */
async function evaluer(page: Page, moduleId: string, bonnes: number): Promise<void> {
  await page.getByTestId(`evaluer-${moduleId}`).click();
  await page.getByTestId('quiz-formation').waitFor();
  for (let i = 0; i < 5; i++) {
    const choix = i < bonnes ? BONNES[i] : (BONNES[i] + 1) % 3;
    await page.getByTestId(`reponse-q${i + 1}-${choix}`).check();
  }
  await page.getByTestId('soumettre-quiz-formation').click();
  await page.getByTestId('quiz-formation').waitFor({ state: 'detached' });
}

/** Clicks the PDF button of the title dialogue and reads the downloaded file back with poppler. */
async function telechargerTitre(page: Page): Promise<{ nom: string; texte: string; pages: number; images: string[] }> {
  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    page.getByTestId('telecharger-titre-pdf').click(),
  ]);
  const nom = telechargement.suggestedFilename();
  const chemin = join(dossier, nom);
  await telechargement.saveAs(chemin);
  const lu = execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [chemin], { encoding: 'utf8' }))?.[1]);
  // Sizes of the embedded images (logo, signature, stamp), without their transparency masks.
  const images = execFileSync('pdfimages', ['-list', chemin], { encoding: 'utf8' })
    .split('\n')
    .map((ligne) => ligne.trim().split(/\s+/))
    .filter((colonnes) => colonnes[2] === 'image')
    .map((colonnes) => `${colonnes[3]}x${colonnes[4]}`);
  return { nom, texte: lu, pages, images };
}

async function ouvrirFormation(page: Page): Promise<void> {
  await page.getByTestId('nav-formation').click();
  await page.getByTestId('ecran-formation').waitFor();
}

describe('formation', () => {
  it('évaluation, meilleure note gardée, certificat PDF relu', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
    const { page } = s;
    await ouvrirFormation(page);
    expect(await texte(page, 'progression-formation')).toBe(
      'Apprenant : proprietaire · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).',
    );
    expect(await texte(page, 'badge-formation-module1')).toBe('À commencer');
    expect(await page.getByTestId('carte-formation-module1').textContent()).toContain(
      "Exercice guidé sur « Projet de voyage » · Fiches d'entraînement créées : 0 · Note : À évaluer",
    );

    // Incomplete answers keep the form open.
    await page.getByTestId('evaluer-module1').click();
    await page.getByTestId('reponse-q1-0').check();
    await page.getByTestId('soumettre-quiz-formation').click();
    await attendreTexte(
      page,
      'message-formation',
      "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.",
    );
    expect(await page.getByTestId('quiz-formation').isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Annuler' }).click();

    await evaluer(page, 'module1', 4);
    await attendreTexte(
      page,
      'message-formation',
      'Évaluation réussie pour « Voyages et itinéraires » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !',
    );
    // The message shows once the result is written; the cards follow after the screen reads it again.
    await attendreTexte(page, 'badge-formation-module1', 'Réussi');
    expect(await page.getByTestId('certificat-module2').count()).toBe(0);
    const [premier] = await lireStore<Record<string, unknown>>(page, 'formation');

    await evaluer(page, 'module1', 2);
    await attendreTexte(
      page,
      'message-formation',
      'Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    expect(await lireStore(page, 'formation')).toEqual([premier]);
    expect(premier).toMatchObject({ id: 'proprietaire::module1', etat: 'reussi', note: 16 });
    const reference = String(premier.reference);

    await page.getByTestId('certificat-module1').click();
    const dialogue = page.getByRole('dialog', { name: 'Titre officiel ZEPHAL' });
    await dialogue.getByText('Certificat de réussite ZEPHAL').waitFor();
    expect(await page.getByTestId('rendu-titre').textContent()).toContain(
      'ZEPHAL certifie que proprietaire a réussi le module « Voyages et itinéraires » de ZEPHAL Trelmo Pro avec la note vérifiée de 16/20.',
    );
    const pdf = await telechargerTitre(page);
    expect(pdf.nom).toBe(`Certificat-ZEPHAL-${reference}.pdf`);
    expect(pdf.pages).toBe(1);
    expect(pdf.images).toEqual(['256x256', '472x304', '376x376']);
    // The certificate's texts carry French no-break spaces, read here as spaces.
    for (const attendu of [
      'Décerné à proprietaire',
      '« Voyages et itinéraires »',
      'Note 16/20',
      `Réf. : ${reference}`,
    ]) {
      expect(pdf.texte.replace(/\u00A0/g, ' ')).toContain(attendu);
    }
    await attendreTexte(page, 'message-formation', `Fichier « ${pdf.nom} » téléchargé.`);
    expect(await dialogue.count()).toBe(0);
    await sansErreur(s);
  });

  it('le diplôme apparaît quand les cinq modules sont réussis', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
    const { page } = s;
    await ouvrirFormation(page);
    for (const id of ['module1', 'module2', 'module3', 'module4']) await evaluer(page, id, 5);
    expect(await page.getByTestId('carte-diplome').count()).toBe(0);
    await evaluer(page, 'module5', 5);
    await page.getByTestId('carte-diplome').waitFor();
    expect(await texte(page, 'progression-formation')).toContain('Progression : 5 module(s) réussi(s) sur 5');

    await page.getByTestId('ouvrir-diplome').click();
    const pdf = await telechargerTitre(page);
    expect(pdf.nom).toMatch(/^Diplome-ZEPHAL-DIPL-VIZ-\d{4}\.pdf$/);
    expect(pdf.texte).toContain('DIPLÔME OFFICIEL ZEPHAL DE FIN DE FORMATION');
    expect(pdf.texte).toContain('Parcours validé Intégralité des 5 modules métier');
    await sansErreur(s);
  });

  it('le mode formation isole ses fiches : listes, compteurs et journal réels inchangés', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    const journalAvant = (await lireStore(page, 'journal')).length;
    const totalAvant = await texte(page, 'kpi-total-fiches');
    await ouvrirFormation(page);
    await page.getByTestId('entrainer-module1').click();
    await page.getByText('Mode formation — Données fictives isolées').waitFor();
    await page.locator('[data-testid="ecran-module"][data-module="module1"]').waitFor();
    await page.getByText('Aucun élément enregistré dans Voyages et itinéraires.').waitFor();

    await page.getByTestId('creer-premier-module1').click();
    await page.getByTestId('champ-destination').fill('Essai, Formation');
    await page.getByTestId('champ-voyageur_nom').fill('Stagiaire');
    await page.getByTestId('champ-nb_voyageurs').fill('1');
    await page.getByTestId('champ-montant_attendu').fill('1000');
    await page.getByTestId('champ-montant_verse').fill('0');
    await page.getByTestId('bouton-enregistrer').click();
    await attendreTexte(page, 'message-info-module', 'Enregistrement créé avec succès.');
    expect(await texte(page, 'compte-module1')).toBe('1 élément');

    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await expect.poll(() => texte(page, 'compte-module1')).toBe('3 éléments (exemples)');
    const voyages = await lireStore<Record<string, unknown>>(page, 'voyages_projets');
    expect(voyages.filter((f) => f.est_formation === true).map((f) => f.destination)).toEqual(['Essai, Formation']);
    expect((await lireStore(page, 'journal')).length).toBe(journalAvant);

    await page.getByTestId('nav-accueil').click();
    await attendreTexte(page, 'kpi-total-fiches', totalAvant);
    await ouvrirFormation(page);
    await expect
      .poll(() => page.getByTestId('carte-formation-module1').textContent())
      .toContain("Fiches d'entraînement créées : 1");
    await sansErreur(s);
  });
});

describe('aide et à propos', () => {
  it('onglet du module 2, retour sur « Prise en main » à chaque visite, raccourcis', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
    const { page } = s;
    await page.getByTestId('nav-aide').click();
    await page.getByTestId('ecran-aide').waitFor();
    expect(await page.getByTestId('onglet-aide-general').getAttribute('aria-selected')).toBe('true');
    expect(await page.locator('.zephal-carte-aide h3').allTextContents()).toEqual([
      '1. Travail 100 % hors ligne et données locales',
      '2. Sauvegardes chiffrées et sécurité',
      '3. Sur Windows : installation, mises à jour et pare-feu',
    ]);
    // No assistance number in this build: the line says only what the guide is.
    const aide = (await page.getByTestId('ecran-aide').textContent()) ?? '';
    expect(aide).toContain('Guide pas-à-pas disponible sans Internet');
    expect(aide).not.toContain('Assistance WhatsApp');

    await page.getByTestId('onglet-aide-module2').click();
    expect(await texte(page, 'aide-objet')).toBe(
      'Objet géré : Pièce dossier visa · Document associé : Checklist complète du dossier visa A4.',
    );
    const etape2 = await page.locator('.zephal-etapes-aide li').nth(1).locator('strong').textContent();
    const champs = (etape2 ?? '').split(', ');
    expect(champs).toHaveLength(9);
    expect([champs[0], champs[8]]).toEqual(['Réf. pièce', 'État de la pièce']);

    await page.getByTestId('aide-ouvrir-module2').click();
    await page.locator('[data-testid="ecran-module"][data-module="module2"]').waitFor();
    await retourFenetre(page);
    await page.getByTestId('ecran-aide').waitFor();
    expect(await page.getByTestId('onglet-aide-general').getAttribute('aria-selected')).toBe('true');

    await page.getByTestId('aide-ouvrir-formation').click();
    await page.getByTestId('ecran-formation').waitFor();
    await sansErreur(s);
  });

  it('à propos : identité, version, coordonnées et carte de l’éditeur', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
    const { page } = s;
    await page.getByTestId('nav-apropos').click();
    const ecran = page.getByTestId('ecran-apropos');
    await ecran.waitFor();
    expect(await ecran.locator('h2').textContent()).toBe('À propos — ZEPHAL Trelmo Pro');
    expect(await texte(page, 'apropos-finalite')).toMatch(
      /^ZEPHAL Trelmo Pro : Organisation sereine et complète hors ligne/,
    );
    const contenu = (await ecran.textContent()) ?? '';
    for (const attendu of ['Version publique 1.0.1', 'Version publique : 1.0.1', 'Éditeur officiel', 'POUR ZEPHAL']) {
      expect(contenu).toContain(attendu);
    }
    // No made-up number and no placeholder site: these lines wait for the maker's build settings.
    for (const absent of ['Assistance officielle', 'WhatsApp', 'Portail officiel']) {
      expect(contenu).not.toContain(absent);
    }
    expect(await ecran.getByAltText('Logo VUV ZEPHAL Trelmo Pro').count()).toBe(1);
    // Every image of the screen is loaded (none broken).
    const images = await ecran
      .locator('img')
      .evaluateAll((imgs) => imgs.map((i) => (i as HTMLImageElement).naturalWidth > 0));
    expect(images).toEqual([true, true, true, true]);
    await sansErreur(s);
  });
});
