// Data safety in the screens: one odd stored value, a quick double submit, the module's own menu entry,
// a database that cannot be read at start-up.
import { describe, expect, it } from 'vitest';
import { nouveauContexte } from './support/chromium';
import { ajouterDansStore, lireStore, preparerApplication } from './outils-application';
import { attendreMessage, nombreLignes, ouvrirApplication, ouvrirModule, sansErreur } from './outils-modules';

describe('sûreté des données à l’écran', () => {
  const env = preparerApplication();

  it('une valeur hostile stockée ne vide pas l’écran : liste, recherche, tri et fiche restent utilisables', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    // Written straight into the store, as an older version or a hand-edited backup could have left it.
    await ajouterDansStore(page, 'voyages_projets', {
      id: 'hostile',
      op_uuid: 'op-h',
      cree_le: '2026-01-01T00:00:00.000Z',
      modifie_le: '2030-01-01T00:00:00.000Z',
      version_enregistrement: 1,
      est_exemple: false,
      est_formation: false,
      code_voyage: 'VIZ-HOSTILE',
      destination: { toString: 1 },
      reste_a_payer: { valueOf: 1 },
      statut: ['=HYPERLINK("http://x")'],
    });
    await ouvrirModule(page, 'module1');
    expect(await nombreLignes(page, 'module1')).toBe(4);
    await page.getByTestId('trier-destination').click();
    await page.getByTestId('trier-reste_a_payer').click();
    await page.getByTestId('trier-statut').click();
    await page.getByTestId('recherche-module1').fill('hostile');
    await expect.poll(() => nombreLignes(page, 'module1')).toBe(1);
    await page.getByTestId('ouvrir-ligne-module1').first().click();
    await page.getByTestId('fiche-module1').getByText('{"toString":1}').waitFor();
    await sansErreur(s);
  });

  it(
    'deux envois rapides du formulaire ne créent qu’une fiche ; le bouton attend pendant l’écriture',
    { timeout: 120_000 },
    async () => {
      const s = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
      const { page } = s;
      await ouvrirModule(page, 'module1');
      await page.getByTestId('creer-premier-module1').click();
      await page.getByTestId('champ-destination').fill('Dakar, Sénégal');
      await page.getByTestId('champ-voyageur_nom').fill('Awa Diallo');
      await page.getByTestId('champ-nb_voyageurs').fill('2');
      await page.getByTestId('champ-montant_attendu').fill('2450000');
      await page.getByTestId('champ-montant_verse').fill('1400000');
      const libelles = await page.evaluate(() => {
        const formulaire = document.querySelector<HTMLFormElement>('[data-testid="formulaire-module1"]')!;
        const bouton = document.querySelector<HTMLButtonElement>('[data-testid="bouton-enregistrer"]')!;
        formulaire.requestSubmit();
        formulaire.requestSubmit();
        return new Promise<string[]>((resolve) =>
          setTimeout(() => resolve([bouton.textContent ?? '', String(bouton.disabled)]), 0),
        );
      });
      expect(libelles).toEqual(['Enregistrement…', 'true']);
      await attendreMessage(page, 'Enregistrement créé avec succès.');
      expect(await lireStore(page, 'voyages_projets')).toHaveLength(1);
      await sansErreur(s);
    },
  );

  it('l’entrée de menu du module ouvert ramène sa liste ; « Quitter sans enregistrer » ferme vraiment le formulaire', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module1');
    await page.getByTestId('ouvrir-ligne-module1').first().click();
    await page.getByTestId('fiche-module1').waitFor();
    await page.getByTestId('nav-module1').click();
    await page.getByTestId('liste-module1').waitFor();
    expect(await page.getByTestId('fiche-module1').count()).toBe(0);

    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('champ-destination').fill('Lomé');
    await page.getByTestId('nav-module1').click();
    await page.getByTestId('modal-protection-nav').getByRole('button', { name: 'Quitter sans enregistrer' }).click();
    await page.getByTestId('liste-module1').waitFor();
    expect(await page.getByTestId('formulaire-module1').count()).toBe(0);
    // No unsaved input is held any more: leaving for the home screen asks nothing.
    await page.getByTestId('nav-accueil').click();
    await page.getByTestId('accueil').waitFor();
    expect(await page.getByTestId('modal-protection-nav').count()).toBe(0);
    await sansErreur(s);
  });

  it('supprimer un voyage : les fiches qui le nomment sont comptées avant de confirmer, puis « Annuler » le rend', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await ouvrirModule(page, 'module1');
    const avant = await lireStore(page, 'voyages_projets');
    await page.getByTestId('ouvrir-ligne-module1').first().click();
    await page.getByTestId('supprimer-fiche-module1').click();
    await page
      .getByTestId('references-suppression')
      .getByText(/fiche\(s\) de « Dossier visa/)
      .waitFor();
    await page.getByTestId('confirmer-suppression').click();
    await attendreMessage(page, /supprim/);
    expect(await nombreLignes(page, 'module1')).toBe(2);
    const restants = new Set((await lireStore(page, 'voyages_projets')).map((f) => f.id));
    const supprime = avant.find((f) => !restants.has(f.id))!;

    await page.getByTestId('annuler-suppression').click();
    await attendreMessage(page, 'Suppression annulée : 1 fiche(s) restaurée(s).');
    expect(await nombreLignes(page, 'module1')).toBe(3);
    const rendue = (await lireStore(page, 'voyages_projets')).find((f) => f.id === supprime.id)!;
    expect(rendue.version_enregistrement).toBe((supprime.version_enregistrement as number) + 1);
    expect(
      await lireStore(page, 'meta').then((m) =>
        m.filter((l) => l.cle === 'tombstones_sync').flatMap((l) => l.valeur as unknown[]),
      ),
    ).toEqual([]);
    await sansErreur(s);
  });

  it('une base illisible au démarrage montre une erreur, jamais l’assistant de premier démarrage', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    await contexte.addInitScript(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('Base indisponible', 'UnknownError');
      };
    });
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await page
      .getByTestId('erreur-demarrage')
      .getByText('La base de données locale ne répond pas.', { exact: false })
      .waitFor();
    await page.getByRole('button', { name: 'Réessayer' }).waitFor();
    expect(await page.getByTestId('bouton-creer-proprietaire').count()).toBe(0);
    await contexte.close();
  });
});
