/**
 * Sync packages on the main device in a browser (no host bridge): export as a download, import of
 * the same file, a package with a newer and a conflicting record, the conflict dialog, "Reporter",
 * the back command, and LAN sharing refused without the desktop application.
 */
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { attendreTexte, lireStore, preparerApplication, retourFenetre } from './outils-application';
import { attendreMessage, ouvrirApplication, ouvrirModule, sansErreur } from './outils-modules';

type Fiche = Record<string, unknown> & { id: string; version_enregistrement: number };

async function importer(page: Page, contenu: string) {
  await page.getByTestId('input-importer-paquet-sync').setInputFiles({
    name: 'paquet.json',
    mimeType: 'application/json',
    buffer: Buffer.from(contenu, 'utf8'),
  });
}

describe('sync packages and conflicts on the main device', () => {
  const env = preparerApplication();

  it('export, re-import, newer record, conflict dialog, Reporter, back command and settlement', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    await page.getByTestId('nav-equipe').click();
    await page.getByTestId('ecran-equipe').waitFor();

    await page.getByTestId('btn-toggle-wifi').click();
    await attendreTexte(
      page,
      'message-equipe',
      /^Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows/,
    );

    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('btn-exporter-paquet-sync').click(),
    ]);
    expect(telechargement.suggestedFilename()).toMatch(/^sync-viz-\d{13}\.json$/);
    const texte = readFileSync((await telechargement.path())!, 'utf8');
    await attendreTexte(
      page,
      'message-equipe',
      /^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier « sync-viz-\d+\.json » téléchargé\.$/,
    );
    const paquet = JSON.parse(texte) as { tables: Record<string, Fiche[]> };
    expect(paquet.tables.voyages_projets).toHaveLength(3);

    await importer(page, texte);
    await attendreTexte(
      page,
      'message-equipe',
      'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
    );
    expect(await page.getByTestId('modal-conflits-sync').count()).toBe(0);

    // One record newer in the package, three with the same version and another destination.
    const voyages = paquet.tables.voyages_projets;
    const version = (id: string) => voyages.find((f) => f.id === id)!.version_enregistrement;
    const modifie = JSON.parse(texte) as typeof paquet;
    modifie.tables.voyages_projets = voyages.map((f) =>
      f.id === 'ex-module1-1'
        ? { ...f, destination: 'Nouvelle destination', version_enregistrement: f.version_enregistrement + 1 }
        : f,
    );
    modifie.tables.sante_bagages = modifie.tables.sante_bagages.map((f) => ({
      ...f,
      designation: `${f.designation} (autre appareil)`,
    }));
    await importer(page, JSON.stringify(modifie));
    await attendreTexte(
      page,
      'message-equipe',
      'Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 3 conflit(s) à arbitrer.',
    );
    const remplacee = (await lireStore<Fiche>(page, 'voyages_projets')).find((f) => f.id === 'ex-module1-1')!;
    expect(remplacee).toMatchObject({
      destination: 'Nouvelle destination',
      version_enregistrement: version('ex-module1-1') + 1,
    });

    const modale = page.getByTestId('modal-conflits-sync');
    await modale.waitFor();
    expect(await modale.locator('h2').textContent()).toBe('Conflit de synchronisation (3 restants)');
    expect(await modale.textContent()).toContain('Conflit paquet local (.json)');
    await page.getByRole('button', { name: 'Reporter' }).click();
    await modale.waitFor({ state: 'detached' });

    await importer(page, JSON.stringify(modifie));
    await modale.waitFor();
    await retourFenetre(page);
    await modale.waitFor({ state: 'detached' });

    await importer(page, JSON.stringify(modifie));
    await modale.waitFor();
    const premier = modifie.tables.sante_bagages[0];
    await page.getByTestId('conflit-prendre-distant').click();
    await attendreTexte(
      page,
      'message-equipe',
      `Conflit résolu sur Préparatif santé / valise ${premier.reference_prep} (version distante appliquée).`,
    );
    expect(await modale.locator('h2').textContent()).toBe('Conflit de synchronisation (2 restants)');
    const reglee = (await lireStore<Fiche>(page, 'sante_bagages')).find((f) => f.id === premier.id)!;
    expect(reglee).toMatchObject({
      designation: premier.designation,
      version_enregistrement: premier.version_enregistrement + 1,
    });
    expect(reglee.op_uuid).not.toBe(premier.op_uuid);
    await page.getByTestId('conflit-garder-local').click();
    await expect.poll(() => modale.locator('h2').textContent()).toBe('Conflit de synchronisation (1 restant)');
    await page.getByRole('button', { name: 'Reporter' }).click();

    const journal = await lireStore<Record<string, string>>(page, 'journal');
    expect(
      journal
        .filter((e) => e.action.startsWith('CONFLIT_RESOLU'))
        .map((e) => e.action)
        .sort(),
    ).toEqual(['CONFLIT_RESOLU_DISTANT', 'CONFLIT_RESOLU_LOCAL']);
    await sansErreur(s);
  });

  it('a package carrying its base: two different fields are both kept, the same field asks for that field only', async () => {
    const s = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = s;
    const sante = () => lireStore<Fiche>(page, 'sante_bagages');
    const avant = await sante();

    // Here: the centre of the first record is changed through the form.
    await ouvrirModule(page, 'module4');
    await page.getByTestId('ouvrir-ligne-module4').first().click();
    await page.getByTestId('fiche-module4').waitFor();
    await page.getByTestId('modifier-fiche-module4').click();
    await page.getByTestId('champ-lieu_centre').fill('Pharmacie du Plateau');
    await page.getByTestId('bouton-enregistrer').click();
    await attendreMessage(page, 'Modifications enregistrées.');
    const id = (await sante()).find((f) => f.lieu_centre === 'Pharmacie du Plateau')!.id;
    const depart = avant.find((f) => f.id === id)!;

    // Elsewhere, from the same version: another field, then the same one.
    const paquetAutre = (fiche: Fiche, base: Fiche) =>
      JSON.stringify({
        version_format: 1,
        appareil_emetteur: 'autre',
        genere_le: new Date().toISOString(),
        tables: { sante_bagages: [fiche] },
        tombstones: [],
        bases: { sante_bagages: { [fiche.id]: base } },
      });
    const autre = {
      ...depart,
      designation: 'Vaccin fièvre jaune (rappel)',
      version_enregistrement: 2,
      op_uuid: 'autre-1',
    };
    await page.getByTestId('nav-equipe').click();
    await importer(page, paquetAutre(autre, depart));
    await attendreTexte(
      page,
      'message-equipe',
      'Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
    );
    const modale = page.getByTestId('modal-conflits-sync');
    expect(await modale.count()).toBe(0);
    expect((await sante()).find((f) => f.id === depart.id)).toMatchObject({
      lieu_centre: 'Pharmacie du Plateau',
      designation: 'Vaccin fièvre jaune (rappel)',
    });

    const autre2 = {
      ...autre,
      lieu_centre: 'Centre Pasteur',
      quantite: 3,
      version_enregistrement: 3,
      op_uuid: 'autre-2',
    };
    await importer(page, paquetAutre(autre2, autre));
    await modale.waitFor();
    expect(await modale.locator('tbody tr').count()).toBe(1);
    expect(await modale.getByTestId('conflit-champ-lieu_centre').textContent()).toContain('Centre / Magasin');
    expect(await modale.getByTestId('conflit-champs-fusionnes').textContent()).toContain('Quantité / Doses');
    expect(await modale.textContent()).not.toContain(depart.id);
    await modale.getByTestId('conflit-choix-lieu_centre-distant').check();
    await modale.getByTestId('conflit-appliquer-choix').click();
    await modale.waitFor({ state: 'detached' });
    expect((await sante()).find((f) => f.id === depart.id)).toMatchObject({
      lieu_centre: 'Centre Pasteur',
      quantite: 3,
      designation: 'Vaccin fièvre jaune (rappel)',
    });
    await sansErreur(s);
  });
});
