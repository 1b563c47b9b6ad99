import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { FUSEAU_HORAIRE_PAGES, lancerChromium } from './support/chromium';
import type { ServeurStatique } from './support/serveur-statique';
import { ajouterDansStore, lireStore, retourFenetre, servirApplication } from './outils-application';
import {
  attendreMessage,
  colonneListe,
  nombreLignes,
  ouvrirApplication,
  ouvrirModule,
  sansErreur,
  texte,
  valeurChamp,
} from './outils-modules';

let navigateur: Browser;
let serveur: ServeurStatique;

beforeAll(async () => {
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
});

// Today as the page sees it: between 23:00 and midnight UTC the page's zone is already tomorrow.
const aujourdhui = () =>
  new Intl.DateTimeFormat('fr-FR', {
    timeZone: FUSEAU_HORAIRE_PAGES,
    day: '2-digit',
    month: '2-digit',
    year: 'numeric',
  }).format(new Date());

const indicateurs = (page: Page, moduleId: string) =>
  page.locator(`[data-testid^="kpi-${moduleId}-"] .zephal-kpi-valeur`).allTextContents();

/** Fills the trip form's required fields that have no default. */
async function completerVoyage(page: Page, prefixe = '') {
  await page.getByTestId(`champ-${prefixe}destination`).fill('Dakar, Sénégal');
  await page.getByTestId(`champ-${prefixe}voyageur_nom`).fill('Awa Diallo');
  await page.getByTestId(`champ-${prefixe}nb_voyageurs`).fill('2');
  await page.getByTestId(`champ-${prefixe}montant_attendu`).fill('2450000');
  await page.getByTestId(`champ-${prefixe}montant_verse`).fill('1400000');
}

describe('écran de module au bureau', () => {
  it('liste du module 1 : compte, indicateurs, filtre, tri par date, recherche sans accents', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module1');
    expect(await texte(page, 'compte-module1')).toBe('3 éléments (exemples)');
    expect(await indicateurs(page, 'module1')).toEqual(['6 900 000 FCFA', '3 550 000 FCFA', '2', '3']);

    await page.getByTestId('filtre-module1').selectOption('Visa obtenu');
    expect(await nombreLignes(page, 'module1')).toBe(1);
    expect(await indicateurs(page, 'module1')).toEqual(['2 900 000 FCFA', '300 000 FCFA', '0', '1']);
    await page.getByTestId('filtre-module1').selectOption('TOUS');

    // Sorted by departure date (the module's default), then flipped and back, by date and not by text.
    expect(await colonneListe(page, 'module1', 4)).toEqual(['14/03/2027', '10/04/2027', '20/08/2027']);
    expect(await page.getByTestId('trier-date_depart').textContent()).toBe('Date départ [A-Z]');
    await page.getByTestId('trier-date_depart').click();
    expect(await colonneListe(page, 'module1', 4)).toEqual(['20/08/2027', '10/04/2027', '14/03/2027']);
    expect(await page.getByTestId('trier-date_depart').textContent()).toBe('Date départ [Z-A]');
    await page.getByTestId('trier-date_depart').click();
    expect(await colonneListe(page, 'module1', 4)).toEqual(['14/03/2027', '10/04/2027', '20/08/2027']);

    await page.getByTestId('recherche-module1').fill('emirats DUBAI');
    expect(await nombreLignes(page, 'module1')).toBe(0);
    await page.getByTestId('recherche-module1').fill('dubai');
    expect(await colonneListe(page, 'module1', 1)).toEqual(['EXEMPLEVIZ-2026-003']);
    await page.getByTestId('recherche-module1').fill('ex-module1-2');
    expect(await colonneListe(page, 'module1', 1)).toEqual(['EXEMPLEVIZ-2026-002']);
    await page.getByTestId('recherche-module1').fill('introuvable');
    expect(await texte(page, 'compte-module1')).toBe('0 élément');
    await page.getByText('Aucun résultat ne correspond à votre recherche ou à vos filtres.').waitFor();
    await page.getByTestId('effacer-filtres-module1').click();
    expect(await nombreLignes(page, 'module1')).toBe(3);

    // One real record: the examples leave the indicators and the count loses " (exemples)".
    await ajouterDansStore(page, 'voyages_projets', {
      id: 'reel-1',
      op_uuid: 'op-reel-1',
      version_enregistrement: 1,
      cree_le: '2026-12-01T10:00:00.000Z',
      modifie_le: '2026-12-01T10:00:00.000Z',
      est_exemple: false,
      est_formation: false,
      code_voyage: 'VIZ-2026-0777',
      destination: 'Dakar, Sénégal',
      montant_attendu: 500000,
      montant_verse: 200000,
      reste_a_payer: 300000,
      statut: 'Prêt au départ',
      observations: '',
    });
    await ouvrirModule(page, 'module2');
    await ouvrirModule(page, 'module1');
    expect(await texte(page, 'compte-module1')).toBe('4 éléments, indicateurs hors 3 exemples');
    expect(await indicateurs(page, 'module1')).toEqual(['200 000 FCFA', '300 000 FCFA', '0', '1']);
    await page.getByTestId('recherche-module1').fill('senegal');
    expect(await colonneListe(page, 'module1', 1)).toEqual(['VIZ-2026-0777']);

    // Record view: an empty note shows empty, a missing amount shows zero, a missing text "—".
    await page.getByTestId('ouvrir-ligne-module1').click();
    const valeurVue = (cle: string) =>
      page.locator(`[data-testid="fiche-module1"] [data-cle="${cle}"] dd`).textContent();
    expect(await page.locator('[data-testid="fiche-module1"] h3').textContent()).toBe(
      'Fiche Projet de voyage — VIZ-2026-0777',
    );
    expect([
      await valeurVue('montant_verse'),
      await valeurVue('nb_voyageurs'),
      await valeurVue('observations'),
    ]).toEqual(['200 000 FCFA', '—', '']);
    await ajouterDansStore(page, 'voyages_projets', {
      id: 'reel-2',
      version_enregistrement: 3,
      modifie_le: '2026-12-02T10:00:00.000Z',
      est_exemple: false,
      est_formation: false,
      code_voyage: 'VIZ-2026-0778',
      destination: 'Lomé, Togo',
      observations: '',
    });
    await ouvrirModule(page, 'module2');
    await ouvrirModule(page, 'module1');
    await page.getByTestId('recherche-module1').fill('lome');
    await page.getByTestId('ouvrir-ligne-module1').click();
    expect(await texte(page, 'fiche-module1')).toContain('Version 3');
    expect([await valeurVue('montant_verse'), await valeurVue('observations')]).toEqual(['0 FCFA', '']);
    await sansErreur(s);
  });

  it('le module 2 retrouve sa recherche et son tri après un passage au module 3', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module2');
    await page.getByTestId('recherche-module2').fill('viz-2026-001');
    await page.getByTestId('trier-organisme').click();
    const avant = await colonneListe(page, 'module2', 4);
    expect(avant).toEqual(['Assurance Schengen 30 000 EUR', 'TLScontact France — Brazzaville']);

    await ouvrirModule(page, 'module3');
    expect(await page.getByTestId('recherche-module3').inputValue()).toBe('');
    expect(await nombreLignes(page, 'module3')).toBe(3);
    await ouvrirModule(page, 'module2');
    expect(await page.getByTestId('recherche-module2').inputValue()).toBe('viz-2026-001');
    expect(await page.getByTestId('trier-organisme').textContent()).toBe('Ambassade / Guichet [A-Z]');
    expect(await colonneListe(page, 'module2', 4)).toEqual(avant);
    await sansErreur(s);
  });

  it('nouveau voyage : valeurs initiales, calcul immédiat, champ requis, brouillon gardé puis effacé', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { exemples: false });
    const { page } = s;
    await ouvrirModule(page, 'module1');
    await page.getByText('Aucun élément enregistré dans Voyages et itinéraires.').waitFor();
    await page.getByTestId('creer-premier-module1').click();

    const code = await valeurChamp(page, 'code_voyage');
    expect(code).toMatch(new RegExp(`^VIZ-${new Date().getFullYear()}-\\d{4}$`));
    expect(await valeurChamp(page, 'motif_voyage')).toBe('Tourisme / Vacances');
    expect([await valeurChamp(page, 'date_depart'), await valeurChamp(page, 'date_retour')]).toEqual([
      aujourdhui(),
      aujourdhui(),
    ]);
    expect(await valeurChamp(page, 'statut')).toBe('En préparation');
    expect(await valeurChamp(page, 'reste_a_payer')).toBe('0 FCFA');
    expect(await page.locator('label[for="f-montant_attendu"]').textContent()).toBe('Budget global (FCFA) *?');

    await page.getByTestId('champ-montant_attendu').fill('2450000');
    await page.getByTestId('champ-montant_verse').fill('1400000');
    expect(await valeurChamp(page, 'reste_a_payer')).toBe('1 050 000 FCFA');
    expect(await valeurChamp(page, 'montant_verse')).toBe('1400000');
    await page.getByTestId('champ-destination').focus();
    expect([await valeurChamp(page, 'montant_attendu'), await valeurChamp(page, 'montant_verse')]).toEqual([
      '2 450 000',
      '1 400 000',
    ]);

    expect(await page.getByTestId('champ-motif_voyage').locator('option').first().textContent()).toBe(
      'Sélectionner...',
    );
    await page.getByTestId('champ-motif_voyage').selectOption('');
    await page.getByTestId('champ-destination').fill('Dakar, Sénégal');
    await page.getByTestId('champ-voyageur_nom').fill('Awa Diallo');
    await page.getByTestId('champ-date_retour').fill('31022026');
    await page.getByTestId('bouton-enregistrer').click();
    await page.getByText('Le champ « Voyageurs » est obligatoire.').waitFor();
    await page.getByText('Le champ « Motif du séjour » est obligatoire.').waitFor();
    await page.getByText("La date 31/02/2026 n'existe pas dans le calendrier.").first().waitFor();
    expect(await lireStore(page, 'voyages_projets')).toEqual([]);

    // "Abandonner" discards the draft: the next new form starts fresh.
    await page.getByTestId('bouton-annuler-formulaire').click();
    await page.getByTestId('modal-protection-saisie').waitFor();
    await page.getByTestId('btn-abandonner-saisie').click();
    await page.getByTestId('creer-premier-module1').click();
    expect(await valeurChamp(page, 'destination')).toBe('');
    expect(await page.evaluate(() => localStorage.getItem('zephal-draft-module1-op'))).toBeNull();
    await page.getByTestId('champ-code_voyage').fill(code);
    await page.getByTestId('champ-destination').fill('Dakar, Sénégal');
    await page.getByTestId('champ-voyageur_nom').fill('Awa Diallo');
    await page.getByTestId('champ-montant_attendu').fill('2450000');
    await page.getByTestId('champ-montant_verse').fill('1400000');

    await page.getByTestId('champ-date_retour').fill('20032027');
    await page.getByTestId('champ-nb_voyageurs').fill('2');
    await page.getByTestId('champ-motif_voyage').selectOption('Tourisme / Vacances');
    await page.getByTestId('bouton-enregistrer').click();
    await attendreMessage(page, 'Enregistrement créé avec succès.');
    expect(await texte(page, 'compte-module1')).toBe('1 élément');
    const [fiche] = await lireStore(page, 'voyages_projets');
    expect(fiche).toMatchObject({
      code_voyage: code,
      destination: 'Dakar, Sénégal',
      nb_voyageurs: 2,
      montant_attendu: 2450000,
      montant_verse: 1400000,
      reste_a_payer: 1050000,
      date_retour: '20/03/2027',
      est_exemple: false,
      est_formation: false,
      version_enregistrement: 1,
    });
    expect(await page.evaluate(() => localStorage.getItem('zephal-draft-module1-op'))).toBeNull();

    await page.getByTestId('ajouter-module1').click();
    expect(await valeurChamp(page, 'destination')).toBe('');
    expect(await valeurChamp(page, 'code_voyage')).not.toBe('');
    await sansErreur(s);
  });

  it('modifier un exemple en fait une fiche réelle en version 2', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module4');
    await page.getByTestId('ouvrir-ligne-module4').first().click();
    await page.getByTestId('fiche-module4').waitFor();
    const titre = await page.locator('[data-testid="fiche-module4"] h3').textContent();
    expect(titre).toMatch(/^Fiche Préparatif santé \/ valise — (SNT|BAG|DOC)-VIZ-30\d$/);
    expect(await texte(page, 'fiche-module4')).toContain('Version 1');
    await page.getByTestId('modifier-fiche-module4').click();
    expect(await page.locator('.zephal-formulaire-titre').textContent()).toBe('Modifier — Préparatif santé / valise');
    await page.getByTestId('champ-lieu_centre').fill('Pharmacie du Plateau');
    await page.getByTestId('bouton-enregistrer').click();
    await attendreMessage(page, 'Modifications enregistrées.');
    const modifiee = (await lireStore(page, 'sante_bagages')).find((f) => f.lieu_centre === 'Pharmacie du Plateau');
    expect(modifiee).toMatchObject({ est_exemple: false, version_enregistrement: 2 });
    expect(await texte(page, 'compte-module4')).toBe('3 éléments, indicateurs hors 2 exemples');
    const journal = await lireStore(page, 'journal');
    expect(journal.filter((e) => e.action === 'MODIFICATION').map((e) => e.details)).toEqual(['version=2']);
    await sansErreur(s);
  });

  it('supprimer trois fiches sélectionnées : message et une entrée SUPPRESSION_GROUPEE nb=3', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module3');
    await page.getByLabel('Tout sélectionner').check();
    await page.getByTestId('supprimer-selection-module3').click();
    const dialogue = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    expect(await dialogue.textContent()).toContain(
      'Voulez-vous supprimer définitivement 3 élément(s) sélectionné(s) ?',
    );
    await page.getByTestId('confirmer-suppression').click();
    await attendreMessage(page, '3 élément(s) supprimé(s) définitivement.');
    expect(await texte(page, 'compte-module3')).toBe('0 élément');
    const groupes = (await lireStore(page, 'journal')).filter((e) => e.action === 'SUPPRESSION_GROUPEE');
    expect(groupes.map((e) => [e.cible, e.details])).toEqual([['vols_hebergements', 'nb=3']]);

    // From the record view: the view closes once its record is gone.
    await ouvrirModule(page, 'module5');
    await page.getByTestId('ouvrir-ligne-module5').first().click();
    await page.getByTestId('supprimer-fiche-module5').click();
    expect(await page.getByRole('dialog').textContent()).toContain('cette fiche (Opération budget voyage)');
    await page.getByTestId('confirmer-suppression').click();
    await attendreMessage(page, '1 élément(s) supprimé(s) définitivement.');
    await page.getByTestId('liste-module5').waitFor();
    expect(await nombreLignes(page, 'module5')).toBe(2);
    await sansErreur(s);
  });

  it('création rapide depuis « Code voyage » du module 2 : un voyage complet, sélectionné dans le champ', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module2');
    await page.getByTestId('ajouter-module2').click();
    expect(
      await page
        .locator('#dl-module2-code_voyage option')
        .evaluateAll((o) => o.map((x) => (x as HTMLOptionElement).value)),
    ).toEqual(expect.arrayContaining(['VIZ-2026-001', 'VIZ-2026-002', 'VIZ-2026-003']));
    await page.getByTestId('creation-rapide-code_voyage').click();
    const dialogue = page.getByRole('dialog', { name: 'Création rapide : Projet de voyage' });
    await dialogue.waitFor();
    const code = await valeurChamp(page, 'qa-code_voyage');
    await page.getByTestId('creer-selectionner').click();
    await page.getByText('Le champ « Pays / Ville cible » est obligatoire.').waitFor();
    await completerVoyage(page, 'qa-');
    await page.getByTestId('creer-selectionner').click();
    await attendreMessage(page, `Projet de voyage « ${code} » créé et sélectionné.`);
    expect(await dialogue.count()).toBe(0);
    expect(await valeurChamp(page, 'code_voyage')).toBe(code);

    const voyage = (await lireStore(page, 'voyages_projets')).find((f) => f.code_voyage === code);
    expect(voyage).toMatchObject({
      destination: 'Dakar, Sénégal',
      voyageur_nom: 'Awa Diallo',
      motif_voyage: 'Tourisme / Vacances',
      date_depart: aujourdhui(),
      nb_voyageurs: 2,
      montant_attendu: 2450000,
      montant_verse: 1400000,
      reste_a_payer: 1050000,
      statut: 'En préparation',
      est_exemple: false,
    });
    // The form is now dirty: the reference counts as typed input.
    await page.getByTestId('nav-module3').click();
    await page.getByTestId('modal-protection-nav').waitFor();
    await sansErreur(s);
  });

  it('gardes de saisie : dialogue du shell en changeant de module, dialogue du formulaire au retour, « Enregistrer » enregistre', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module1');
    await page.getByTestId('ajouter-module1').click();
    await completerVoyage(page);

    await page.getByTestId('nav-module2').click();
    await page.getByTestId('modal-protection-nav').waitFor();
    await page.getByRole('button', { name: 'Continuer la saisie' }).click();
    expect(await valeurChamp(page, 'destination')).toBe('Dakar, Sénégal');

    await retourFenetre(page);
    await page.getByTestId('modal-protection-saisie').waitFor();
    await page.getByTestId('btn-continuer-saisie').click();
    expect(await page.getByTestId('modal-protection-saisie').count()).toBe(0);

    await page.getByTestId('btn-retour-liste').click();
    await page.getByTestId('btn-enregistrer-quitter').click();
    await attendreMessage(page, 'Enregistrement créé avec succès.');
    expect(await texte(page, 'compte-module1')).toBe('4 éléments, indicateurs hors 3 exemples');

    // Nothing unsaved any more: the shell lets the navigation through.
    await page.getByTestId('nav-module2').click();
    await page.getByTestId('liste-module2').waitFor();
    expect(await page.getByTestId('modal-protection-nav').count()).toBe(0);

    // Back closes the record view first, then the shell walks its history.
    await page.getByTestId('ouvrir-ligne-module2').first().click();
    await retourFenetre(page);
    await page.getByTestId('liste-module2').waitFor();
    await retourFenetre(page);
    await page.locator('[data-testid="ecran-module"][data-module="module1"]').waitFor();
    await sansErreur(s);
  });

  it('un lecteur ne voit aucune commande d’écriture et lit « · Lecture seule » ; un opérateur écrit sans supprimer', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ajouterDansStore(page, 'comptes', {
      id: 'ffffffff-0000-4000-8000-0000000000aa',
      identifiant: 'lea',
      nom_affiche: 'lea',
      nom_complet: 'Léa Mboumba',
      role: 'lecteur',
      sel_hex: '00',
      pin_hash_hex: '00',
      actif: true,
      cree_le: '2026-12-01T10:00:00.000Z',
    });
    await page.evaluate(() => sessionStorage.setItem('zephal-session-uid', 'ffffffff-0000-4000-8000-0000000000aa'));
    await page.reload();
    await ouvrirModule(page, 'module1');
    expect(await texte(page, 'compte-module1')).toBe('3 éléments (exemples) · Lecture seule');
    for (const id of ['ajouter-module1', 'csv-import-module1', 'modifier-ligne-module1'])
      expect(await page.getByTestId(id).count()).toBe(0);
    await page.getByLabel('Tout sélectionner').check();
    expect(await page.getByText('Supprimer (3)').count()).toBe(0);
    await page.getByTestId('ouvrir-ligne-module1').first().click();
    await page.getByTestId('fiche-module1').waitFor();
    expect(await page.getByTestId('modifier-fiche-module1').count()).toBe(0);
    expect(await page.getByTestId('supprimer-fiche-module1').count()).toBe(0);

    // An operator writes but does not delete.
    await ajouterDansStore(page, 'comptes', {
      id: 'ffffffff-0000-4000-8000-0000000000bb',
      identifiant: 'omar',
      nom_affiche: 'omar',
      nom_complet: 'Omar Ba',
      role: 'operateur',
      sel_hex: '00',
      pin_hash_hex: '00',
      actif: true,
      cree_le: '2026-12-01T10:00:00.000Z',
    });
    await page.evaluate(() => sessionStorage.setItem('zephal-session-uid', 'ffffffff-0000-4000-8000-0000000000bb'));
    await page.reload();
    await ouvrirModule(page, 'module1');
    expect(await texte(page, 'compte-module1')).toBe('3 éléments (exemples)');
    expect(await page.getByTestId('ajouter-module1').count()).toBe(1);
    await page.getByLabel('Tout sélectionner').check();
    expect(await page.getByText('Supprimer (3)').count()).toBe(0);
    await page.getByTestId('ouvrir-ligne-module1').first().click();
    expect(await page.getByTestId('modifier-fiche-module1').count()).toBe(1);
    expect(await page.getByTestId('supprimer-fiche-module1').count()).toBe(0);
    await sansErreur(s);
  });

  it('« S’entraîner sur ce formulaire » passe en formation : fiches de formation écrites et listées à part', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module1');
    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('btn-entrainer-formulaire').click();
    await page.getByText('Mode formation — Données fictives isolées').waitFor();
    await page.getByText('Aucun élément enregistré dans Voyages et itinéraires.').waitFor();
    await page.getByTestId('creer-premier-module1').click();
    expect(await page.getByTestId('btn-entrainer-formulaire').count()).toBe(0);
    await completerVoyage(page);
    await page.getByTestId('bouton-enregistrer').click();
    await attendreMessage(page, 'Enregistrement créé avec succès.');
    // The list re-reads the training records after the message: a loaded machine sees it a moment later.
    await expect.poll(() => texte(page, 'compte-module1')).toBe('1 élément');

    const formation = (await lireStore(page, 'voyages_projets')).filter((f) => f.est_formation === true);
    expect(formation.map((f) => f.destination)).toEqual(['Dakar, Sénégal']);
    expect((await lireStore(page, 'journal')).filter((e) => e.action === 'CREATION')).toEqual([]);

    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await expect.poll(() => texte(page, 'compte-module1')).toBe('3 éléments (exemples)');
    await sansErreur(s);
  });
});

describe('écran de module sur téléphone 375 × 812', () => {
  it('liste compacte avec totaux, feuille d’actions, fiche et barre contextuelle', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { telephone: true });
    const { page } = s;
    await ouvrirModule(page, 'module2');
    const liste = page.getByTestId('liste-module2');
    expect(await liste.getAttribute('data-mobile-table')).toBe('1');
    // The piece's state is listed under its amount; the trip and the date show under each reference.
    expect(await liste.locator('thead th button').allTextContents()).toEqual(['Réf. pièce', 'Total', 'État']);
    expect(await texte(page, 'ligne-totaux-module2')).toBe('Total (3)143 000 FCFA');
    await page.getByTestId('trier-montant_total').click();
    expect(await texte(page, 'trier-montant_total')).toBe('Total ▲');
    expect(await liste.locator('tbody .montant').allTextContents()).toEqual([
      '28 000 FCFA',
      '30 000 FCFA',
      '85 000 FCFA',
    ]);
    expect(await page.getByTestId('date-ligne-module2').allTextContents()).toEqual([
      '15/01/2027',
      '05/02/2027',
      '22/01/2027',
    ]);

    await page.getByTestId('btn-actions-ligne-module2').first().click();
    const feuille = page.getByTestId('menu-actions-ligne-module2');
    expect(await feuille.getAttribute('aria-label')).toBe('Actions — VIS-VIZ-102');
    await page.getByTestId('btn-retour-actions-ligne').click();
    expect(await feuille.count()).toBe(0);
    await page.getByTestId('btn-actions-ligne-module2').first().click();
    await page.getByTestId('action-ouvrir-module2').click();
    await page.getByTestId('fiche-module2').waitFor();
    expect(await texte(page, 'barre-contextuelle-module')).toContain('Fiche · Pièce dossier visa');
    expect(await page.getByTestId('barre-navigation-bas').count()).toBe(0);
    expect(await texte(page, 'pdf-module2')).toBe('PDF interne');
    await page.getByTestId('btn-fermer-vue-module').click();
    await liste.waitFor();

    // A tap on a data cell opens the record view; the tools sit in a drawer.
    await liste.locator('tbody tr').first().locator('td').nth(2).click();
    await page.getByTestId('fiche-module2').waitFor();
    await page.getByTestId('btn-retour-vue-module').click();
    await page.getByTestId('btn-outils-mobile').click();
    expect(await texte(page, 'btn-outils-mobile')).toBe('Outils ▴');
    expect(await page.getByTestId('fiche-vierge-module2').isVisible()).toBe(true);
    await retourFenetre(page);
    expect(await page.getByTestId('fiche-vierge-module2').count()).toBe(0);
    await sansErreur(s);
  });

  it('formulaire du module 5 : seules les paires prévues partagent une rangée', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { telephone: true });
    const { page } = s;
    await ouvrirModule(page, 'module5');
    await page.getByTestId('ajouter-module5').click();
    await page.getByTestId('barre-contextuelle-module').waitFor();
    expect(await texte(page, 'barre-contextuelle-module')).toContain('Nouveau · Opération budget voyage');
    const boites = await page.locator('.zephal-grille-form > .zephal-field').evaluateAll((champs) =>
      champs.map((c) => {
        const r = c.getBoundingClientRect();
        const cle = c.querySelector('[data-testid^="champ-"]')?.getAttribute('data-testid')?.slice(6) ?? '';
        return { cle, haut: Math.round(r.top), largeur: r.width, col: c.getAttribute('data-mob-col') };
      }),
    );
    const parRangee = new Map<number, string[]>();
    for (const b of boites) parRangee.set(b.haut, [...(parRangee.get(b.haut) ?? []), b.cle]);
    // The amount keeps the whole row for its number and its currency.
    expect([...parRangee.values()].filter((r) => r.length > 1)).toEqual([['reference_mvt', 'date_mvt']]);
    expect(boites.filter((b) => b.col === 'half').map((b) => b.cle)).toEqual(['reference_mvt', 'date_mvt']);
    const pleine = boites.find((b) => b.cle === 'code_voyage')!.largeur;
    for (const b of boites) expect(b.largeur).toBeCloseTo(b.col === 'half' ? pleine / 2 : pleine, 0);
    // No field spills over the screen's width.
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(375);
    await sansErreur(s);
  });
});
