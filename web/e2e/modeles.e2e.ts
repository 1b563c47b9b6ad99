// Preparation templates end to end: a starter template applied to a trip from its dashboard card
// (preview, holders, one step), the card's visa-file badge, the "Dossier consulaire" PDF read back
// with pdftotext, applying again adds nothing; a reader on a phone sees the file but changes nothing.
// Then screenshots of the new screens, desktop and phone, light and dark.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lancerChromium } from './support/chromium';
import type { ServeurStatique } from './support/serveur-statique';
import { ajouterDansStore, attendreTexte, lireStore, servirApplication } from './outils-application';
import { dansJours } from './outils-echeances';
import { attendreMessage, ouvrirApplication, ouvrirModule, sansErreur, texte } from './outils-modules';

let navigateur: Browser;
let serveur: ServeurStatique;
let dossier: string;

beforeAll(async () => {
  dossier = mkdtempSync(join(tmpdir(), 'zephal-modeles-'));
  [navigateur, serveur] = await Promise.all([lancerChromium(), servirApplication()]);
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
  rmSync(dossier, { recursive: true, force: true });
});

const CODE = 'VIZ-MOD-1';
const chiffres = (date: string) => date.replace(/\//g, '');

async function creerVoyage(page: Page) {
  const [depart, retour] = await Promise.all([dansJours(page, 90), dansJours(page, 104)]);
  await ouvrirModule(page, 'module1');
  await page.getByTestId('ajouter-module1').click();
  const champs = {
    code_voyage: CODE,
    destination: 'Lyon, France',
    voyageur_nom: 'Famille Diallo',
    date_depart: chiffres(depart),
    date_retour: chiffres(retour),
    nb_voyageurs: '2',
    montant_attendu: '3000000',
    montant_verse: '1000000',
  };
  for (const [cle, valeur] of Object.entries(champs)) await page.getByTestId(`champ-${cle}`).fill(valeur);
  await page.getByTestId('champ-motif_voyage').selectOption('Visite familiale');
  await page.getByTestId('bouton-enregistrer').click();
  await attendreMessage(page, 'Enregistrement créé avec succès.');
}

/** Home from the module screen: the sidebar on desktop, the "Plus" drawer on phones. */
async function accueil(page: Page, telephone: boolean) {
  if (telephone) {
    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('plus-accueil').click();
  } else await page.getByTestId('nav-accueil').click();
  await page.getByTestId('tableau-voyages').waitFor();
}

async function appliquerSchengen(page: Page) {
  await page.getByTestId(`appliquer-modele-${CODE}`).click();
  const modale = page.getByTestId('modale-appliquer-modele');
  await modale.getByTestId('choix-modele').selectOption('depart-schengen');
  await modale.getByTestId('titulaire-0').fill('Awa Diallo');
  await modale.getByTestId('titulaire-1').fill('Moussa Diallo');
  return modale;
}

/** The apply dialog fits its screen: nothing wider than it, the code and the dates whole, the button in view. */
function mesuresApplication(page: Page) {
  return page.getByTestId('modale-appliquer-modele').evaluate((modale) => {
    const boite = modale.getBoundingClientRect();
    const dedans = (e: Element) => {
      const r = e.getBoundingClientRect();
      return r.left >= boite.left - 0.5 && r.right <= boite.right + 0.5;
    };
    const bouton = modale.querySelector('[data-testid="confirmer-application"]')!.getBoundingClientRect();
    const code = modale.querySelector('h2 .zephal-insecable')!;
    return {
      debordement: modale.scrollWidth > modale.clientWidth,
      codeEntier: code.getClientRects().length === 1 && dedans(code),
      datesEntieres: [...modale.querySelectorAll('td.date')].every(
        (td) => dedans(td) && td.scrollWidth <= td.clientWidth && td.getClientRects().length === 1,
      ),
      boutonVisible: bouton.top >= 0 && bouton.bottom <= window.innerHeight && bouton.bottom <= boite.bottom + 0.5,
    };
  });
}

/** The editor's lists whose chosen entry does not fit the list's width (its arrow aside). */
function listesCoupees(page: Page) {
  return page
    .getByTestId('modale-editeur-modele')
    .locator('select')
    .evaluateAll((listes) => {
      const contexte = document.createElement('canvas').getContext('2d')!;
      return (listes as HTMLSelectElement[]).flatMap((l) => {
        const style = getComputedStyle(l);
        contexte.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        const texte = l.selectedOptions[0]?.text ?? '';
        const place = l.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 16;
        return contexte.measureText(texte).width > place ? [texte] : [];
      });
    });
}

describe('modèles de préparation', () => {
  it('d’un modèle appliqué depuis la carte au badge du dossier et au PDF consulaire', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { exemples: false });
    const { page } = s;
    await creerVoyage(page);
    await accueil(page, false);
    await attendreTexte(page, `dossier-visa-${CODE}`, /Dossier visa : incomplet/);

    const modale = await appliquerSchengen(page);
    // 5 personal pieces for each of the 2 travellers, 3 for the whole trip, 4 preparation items.
    await attendreTexte(page, 'resume-application', '17 fiches à créer pour 2 voyageurs');
    expect(await modale.locator('.zephal-avertissement').textContent()).toContain('À vérifier auprès du consulat');
    expect(await modale.getByTestId('apercu-application').locator('tbody tr').count()).toBe(17);
    await modale.getByTestId('confirmer-application').click();
    await attendreTexte(page, `message-application-${CODE}`, /13 pièce\(s\) visa et 4 préparatif\(s\) ajoutés/);
    await attendreTexte(page, `pieces-manquantes-${CODE}`, '13 pièces manquantes');
    expect(await texte(page, `pieces-${CODE}`)).toBe('0/13');

    const pieces = await lireStore(page, 'dossiers_visa');
    expect(
      pieces
        .filter((p) => p.type_piece === 'Passeport biométrique')
        .map((p) => p.titulaire)
        .sort(),
    ).toEqual(['Awa Diallo', 'Moussa Diallo']);
    const journal = await lireStore(page, 'journal');
    expect(journal.filter((e) => String(e.cible).startsWith('modeles_preparation:depart-schengen'))).toHaveLength(1);

    // Applying again: everything is there already.
    await appliquerSchengen(page);
    await attendreTexte(page, 'resume-application', /^0 fiche à créer pour 2 voyageurs · 17 déjà présentes/);
    expect(await page.getByTestId('confirmer-application').isDisabled()).toBe(true);
    await page.keyboard.press('Escape');

    // The trip's record: the file's reasons, then the PDF for the trip, read back.
    await page.getByTestId(`carte-voyage-${CODE}`).locator('.zephal-carte-voyage-titre').click();
    const actions = page.getByTestId('actions-voyage');
    await actions.waitFor();
    expect(await actions.textContent()).toContain('Moussa Diallo');
    const [pdf] = await Promise.all([
      page.waitForEvent('download'),
      actions.getByTestId('pdf-dossier-consulaire').click(),
    ]);
    expect(pdf.suggestedFilename()).toBe(`dossier-consulaire-${CODE}.pdf`);
    const chemin = join(dossier, 'dossier.pdf');
    await pdf.saveAs(chemin);
    const textePdf = execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' }).replace(
      /\s+/g,
      ' ',
    );
    for (const attendu of [
      'DOSSIER CONSULAIRE',
      'Dossier visa : incomplet',
      'Lyon, France',
      'Famille Diallo · 2 voyageurs : Awa Diallo, Moussa Diallo',
      'Assurance rapatriement',
      '13 pièces manquantes',
      'Fait à',
    ]) {
      expect(textePdf).toContain(attendu);
    }

    // A file that is not a templates file: its reason, and nothing written.
    await page.getByTestId('nav-modeles').click();
    await page.getByTestId('fichier-modeles').setInputFiles({
      name: 'modeles.json',
      mimeType: 'application/json',
      buffer: Buffer.from(
        '{"format":"zephal-modeles-preparation","version":1,"modeles":[{"nom":"X","pieces":[{"type_piece":"Billet"}]}]}',
      ),
    });
    await attendreTexte(
      page,
      'message-modeles',
      "Fichier de modèles invalide : Type de pièce inconnu (pièce 1) : « Billet » (modèle « X »). Rien n'a été importé.",
    );
    expect(await lireStore(page, 'modeles_preparation')).toEqual([]);
    await sansErreur(s);
  }, 240_000);

  it('un lecteur sur téléphone voit l’état du dossier et les modèles sans rien pouvoir changer', async () => {
    const s = await ouvrirApplication(navigateur, serveur.url, { exemples: false, telephone: true });
    const { page } = s;
    await creerVoyage(page);
    await ajouterDansStore(page, 'comptes', {
      id: 'ffffffff-0000-4000-8000-0000000000ed',
      identifiant: 'lea',
      nom_affiche: 'lea',
      nom_complet: 'Léa Mboumba',
      role: 'lecteur',
      sel_hex: '00',
      pin_hash_hex: '00',
      actif: true,
      cree_le: '2026-12-01T10:00:00.000Z',
    });
    await page.evaluate(() => sessionStorage.setItem('zephal-session-uid', 'ffffffff-0000-4000-8000-0000000000ed'));
    await page.reload();
    await attendreTexte(page, `dossier-visa-${CODE}`, /Dossier visa : incomplet/);
    expect(await page.getByTestId(`appliquer-modele-${CODE}`).count()).toBe(0);

    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('plus-modeles').click();
    await page.getByTestId('modeles-lecture-seule').waitFor();
    expect(await page.locator('[data-testid^="modifier-modele-"]').count()).toBe(0);
    expect(await page.getByTestId('nouveau-modele').count()).toBe(0);

    await page.getByTestId('btn-accueil-contextuel').click();
    await page.getByTestId(`carte-voyage-${CODE}`).locator('.zephal-carte-voyage-titre').click();
    await page.getByTestId('actions-voyage').waitFor();
    expect(await page.locator('[data-testid^="appliquer-modele-"]').count()).toBe(0);
    expect(await page.getByTestId('pdf-dossier-consulaire').isEnabled()).toBe(true);
    await sansErreur(s);
  }, 120_000);
});

describe.each([
  ['bureau', false],
  ['telephone', true],
] as const)('captures des modèles %s', (nom, telephone) => {
  it.each(['clair', 'sombre'] as const)(
    'thème %s',
    async (theme) => {
      const captures = process.env.ZEPHAL_CAPTURES ?? join(dossier, 'captures');
      mkdirSync(captures, { recursive: true });
      const s = await ouvrirApplication(navigateur, serveur.url, {
        exemples: false,
        ...(telephone ? { telephone: true } : { viewport: { width: 1200, height: 800 } }),
      });
      const { page } = s;
      await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      await creerVoyage(page);
      await accueil(page, telephone);
      const largeur = await page.evaluate(() => window.innerWidth);
      await appliquerSchengen(page);
      await attendreTexte(page, 'resume-application', /17 fiche/);
      await page.screenshot({ path: join(captures, `modeles-application-${nom}-${theme}.png`) });
      expect(await mesuresApplication(page)).toEqual({
        debordement: false,
        codeEntier: true,
        datesEntieres: true,
        boutonVisible: true,
      });
      await page.getByTestId('confirmer-application').click();
      await page.getByTestId(`pieces-manquantes-${CODE}`).waitFor();
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(largeur);
      await page
        .getByTestId(`carte-voyage-${CODE}`)
        .screenshot({ path: join(captures, `modeles-carte-${nom}-${theme}.png`) });

      if (telephone) {
        await page.getByTestId('btn-nav-plus').click();
        await page.getByTestId('plus-modeles').click();
      } else await page.getByTestId('nav-modeles').click();
      await page.getByTestId('ecran-modeles').locator('.zephal-modele-carte').first().waitFor();
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(largeur);
      await page.screenshot({ path: join(captures, `modeles-ecran-${nom}-${theme}.png`) });
      // "— J-45" never ends a line on the dash or on "J-": its text lies on one line.
      expect(
        await page.locator('.zephal-modele-carte .zephal-insecable').evaluateAll((els) =>
          els
            .filter((e) => {
              const plage = document.createRange();
              plage.selectNodeContents(e);
              return new Set([...plage.getClientRects()].map((r) => Math.round(r.top))).size > 1;
            })
            .map((e) => e.textContent),
        ),
      ).toEqual([]);
      await page.getByTestId('modifier-modele-depart-schengen').click();
      await page.getByTestId('modale-editeur-modele').waitFor();
      await page.screenshot({ path: join(captures, `modeles-editeur-${nom}-${theme}.png`) });
      expect(await listesCoupees(page)).toEqual([]);
      await page.keyboard.press('Escape');

      await page.getByTestId(telephone ? 'btn-accueil-contextuel' : 'nav-accueil').click();
      await page.getByTestId(`carte-voyage-${CODE}`).locator('.zephal-carte-voyage-titre').click();
      await page.getByTestId('actions-voyage').waitFor();
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(largeur);
      await page
        .getByTestId('actions-voyage')
        .screenshot({ path: join(captures, `modeles-fiche-voyage-${nom}-${theme}.png`) });
      console.log(`Captures des modèles : ${captures}`);
      await sansErreur(s);
    },
    120_000,
  );
});
