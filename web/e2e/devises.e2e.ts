// Amounts in another currency through the built application: a euro price typed in the form is
// converted at the parity and counted in the indicator card, the list and the PDF; a price in a
// currency without rate is saved, shown as such and left out of the totals. Screenshots of the form,
// the list and the rate card go to $ZEPHAL_CAPTURES or a temporary folder.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { preparerApplication, attendreTexte } from './outils-application';
import { colonneListe, ouvrirApplication, ouvrirModule, sansErreur, texte } from './outils-modules';

const env = preparerApplication();
const dossier = process.env.ZEPHAL_CAPTURES ?? mkdtempSync(join(tmpdir(), 'zephal-captures-devises-'));
mkdirSync(dossier, { recursive: true });

/** Spaces of any width as one plain space, as a reader compares them. */
const espaces = (t: string) => t.replace(/[\s\u00A0\u202F]+/g, ' ').trim();

async function nouvelleReservation(page: Page, reference: string, devise: string, prix: string) {
  await page.getByTestId('ajouter-module3').click();
  await page.getByTestId('champ-reference_resa').fill(reference);
  await page.getByTestId('champ-code_voyage').fill('VIZ-2026-001');
  await page.getByTestId('champ-compagnie_hotel').fill('Hôtel du Parc');
  await page.getByTestId('champ-detail_trajet').fill('Paris 12e');
  await page.getByTestId('champ-quantite').fill('3');
  await page.getByTestId('devise-prix_unitaire').selectOption(devise);
  await page.getByTestId('champ-prix_unitaire').fill(prix);
  await page.getByTestId('champ-montant_verse').fill('0');
}

describe('montants en devises', () => {
  it('un prix en euros saisi dans le formulaire arrive converti sur la carte, dans la liste et dans le PDF', async () => {
    const session = await ouvrirApplication(env.navigateur, env.serveur.url);
    const { page } = session;
    await ouvrirModule(page, 'module3');

    await nouvelleReservation(page, 'HTL-EUR-1', 'EUR', '150');
    expect(await page.getByTestId('taux-prix_unitaire').inputValue()).toBe('655,957');
    expect(espaces(await texte(page, 'conversion-prix_unitaire'))).toBe('150,00 € = 98 394 FCFA');
    // 3 × 150 € = 450 € converted once: 295 180,65 → 295 181.
    expect(await page.getByTestId('champ-montant_total').inputValue()).toBe('295 181 FCFA');
    await page.screenshot({ path: join(dossier, 'formulaire-euros.png'), fullPage: true });
    await page.getByTestId('bouton-enregistrer').click();
    await page.getByTestId('liste-module3').waitFor();

    // The indicators count the records that are not examples: this one alone.
    await attendreTexte(page, 'kpi-module3-0', /295 181 FCFA/);
    expect(await colonneListe(page, 'module3', 6)).toContain('295 181 FCFA');

    // A price in Canadian dollars has no rate: saved, said, and left out.
    await nouvelleReservation(page, 'HTL-CAD-2', 'CAD', '900');
    expect(espaces(await texte(page, 'conversion-prix_unitaire'))).toBe(
      '900,00 $ CA : taux manquant, ligne exclue des totaux',
    );
    await page.getByTestId('bouton-enregistrer').click();
    await page.getByTestId('liste-module3').waitFor();
    await attendreTexte(page, 'lignes-sans-taux-module3', /^1 ligne sans taux exclue du total/);
    await attendreTexte(page, 'kpi-module3-0', /295 181 FCFA/);
    expect(await colonneListe(page, 'module3', 6)).toContain('— (taux manquant)');
    await page.screenshot({ path: join(dossier, 'liste-devises.png'), fullPage: true });

    // The record sheet of the euro line: the given amount, its conversion and the rate.
    await page.getByTestId('recherche-module3').fill('HTL-EUR-1');
    await page.getByTestId('ouvrir-ligne-module3').first().click();
    await page.getByTestId('fiche-module3').waitFor();
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('pdf-module3').click(),
    ]);
    const chemin = join(dossier, telechargement.suggestedFilename());
    await telechargement.saveAs(chemin);
    const pdf = espaces(execFileSync('pdftotext', [chemin, '-'], { encoding: 'utf8' }));
    expect(pdf).toContain('150,00 € = 98 394 FCFA');
    expect(pdf).toContain('1 EUR = 655,957 FCFA');
    expect(pdf).toContain('295 181 FCFA');
    await sansErreur(session);
  });

  it('un taux saisi dans les paramètres est proposé dans le formulaire', async () => {
    const session = await ouvrirApplication(env.navigateur, env.serveur.url, { exemples: false });
    const { page } = session;
    await page.getByTestId('bouton-parametres').click();
    await page.getByTestId('carte-taux').waitFor();
    await page.getByTestId('taux-devise').fill('USD');
    await page.getByTestId('taux-valeur').fill('615,5');
    await page.getByTestId('btn-ajouter-taux').click();
    await page.getByTestId('taux-USD').waitFor();
    expect(espaces(await texte(page, 'taux-USD'))).toContain('1 USD = 615,5 FCFA');
    await page.getByTestId('carte-taux').screenshot({ path: join(dossier, 'carte-taux.png') });

    await ouvrirModule(page, 'module3');
    await nouvelleReservation(page, 'PNR-USD-1', 'USD', '1000');
    expect(await page.getByTestId('taux-prix_unitaire').inputValue()).toBe('615,5');
    expect(espaces(await texte(page, 'conversion-prix_unitaire'))).toBe('1 000,00 $ US = 615 500 FCFA');
    await sansErreur(session);
  });
});
