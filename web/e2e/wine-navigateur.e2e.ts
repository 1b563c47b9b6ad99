/**
 * The Windows build under Wine: `zephal-trelmo-pro.exe --interface=aucune` in a fresh WINEPREFIX,
 * driven by Linux chromium through the address it prints. The owner starts, saves a trip, exports its
 * PDF into the prefix's Documents through the host, starts LAN sharing, and a phone joins on the
 * non-secure zephal-lan.test origin. Given the packages (ZEPHAL_E2E_WINE_MSI and
 * ZEPHAL_E2E_WINE_MSI_SUIVANT, a next version), the program is the one the .msi installed, and the
 * durable copy is checked as a user meets it: the browser's profile gone, the application started
 * again finds the typed trip after the owner's PIN; after the next version's .msi, again.
 *
 * Runs when ZEPHAL_E2E_WINE=1 (scripts/test-windows sets it, after building build-windows/).
 */
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir, userInfo } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { attendreTexte, creerProprietaire, lireStore } from './outils-application';
import { ouvrirModule } from './outils-modules';
import { lancerChromium, nouveauContexte, REGLE_HOTE_LAN } from './support/chromium';
import { attendreApplication, demarrerHoteNavigateur, type HoteNavigateur } from './support/hote-navigateur';
import { DOSSIER_WEB } from './support/page-de-test';

const EXE = resolve(DOSSIER_WEB, '..', 'build-windows', 'zephal-trelmo-pro.exe');
const actif = process.env.ZEPHAL_E2E_WINE === '1';
const MSI = process.env.ZEPHAL_E2E_WINE_MSI ?? '';
const MSI_SUIVANT = process.env.ZEPHAL_E2E_WINE_MSI_SUIVANT ?? '';
const DELAI_FIN_HOTE_MS = 60_000;

describe.skipIf(!actif)('Windows build under Wine, browser shell driven by chromium', () => {
  let prefixe: string;
  let hote: HoteNavigateur;
  let navigateur: Browser;
  let maitre: Page;
  let env: Record<string, string>;
  /** The program: the one the .msi installed, else the build's. */
  let exe = EXE;
  /** Script errors of the owner's page, which must stay empty. */
  const erreursPage: string[] = [];

  // Wine names the prefix's user after the Unix account; "Public" has a Documents folder too.
  const dossierUtilisateur = () => join(prefixe, 'drive_c', 'users', userInfo().username);
  const installer = (msi: string) => {
    const chemin = execFileSync('winepath', ['-w', msi], { env }).toString().trim();
    execFileSync('wine', ['msiexec', '/i', chemin, '/qn'], { env, stdio: 'ignore' });
    execFileSync('wineserver', ['-w'], { env, stdio: 'ignore' });
  };

  const texte = async (page: Page, testId: string) => ((await page.getByTestId(testId).textContent()) ?? '').trim();

  beforeAll(async () => {
    if (!existsSync(EXE)) throw new Error(`${EXE} absent : lancer scripts/build-windows`);
    prefixe = mkdtempSync(join(tmpdir(), 'zephal-wine-e2e-'));
    env = {
      PATH: process.env.PATH ?? '/usr/bin:/bin',
      HOME: prefixe,
      WINEPREFIX: prefixe,
      WINEDEBUG: '-all',
      WINEDLLOVERRIDES: 'mscoree,mshtml=',
      // The LAN host answers the phone's test name (decision 17's test-only allowance).
      ZEPHAL_LAN_NOMS_AUTORISES: 'zephal-lan.test',
    };
    execFileSync('wineboot', ['--init'], { env, stdio: 'ignore' });
    execFileSync('wineserver', ['-w'], { env, stdio: 'ignore' });
    if (MSI) {
      installer(MSI);
      exe = join(dossierUtilisateur(), 'AppData', 'Local', 'Programs', 'ZEPHAL Trelmo Pro', 'zephal-trelmo-pro.exe');
      expect(existsSync(exe), `${exe} absent après msiexec /i`).toBe(true);
    }
    hote = await demarrerHoteNavigateur(prefixe, ['wine', exe], env);
    navigateur = await lancerChromium({ args: [REGLE_HOTE_LAN] });
    maitre = await (await nouveauContexte(navigateur)).newPage();
    maitre.on('pageerror', (e) => erreursPage.push(e.message));
  }, 300_000);

  afterAll(async () => {
    await navigateur?.close();
    // The host ends once its input closes, as it does when its browser ends; one that
    // lingers keeps its port and the next launch cannot open.
    let fin: number | null | 'bloqué' = null;
    let minuterie: NodeJS.Timeout | undefined;
    if (hote) {
      fin = await Promise.race([
        hote.arreter(),
        new Promise<'bloqué'>((ok) => (minuterie = setTimeout(() => ok('bloqué'), DELAI_FIN_HOTE_MS))),
      ]);
      clearTimeout(minuterie);
      console.log(
        `zephal-trelmo-pro.exe : ${fin === 'bloqué' ? 'toujours en marche' : `terminé (code ${fin})`} ${hote.erreurs()}`,
      );
    }
    if (prefixe) {
      try {
        execFileSync('wineserver', ['-k'], { env, stdio: 'ignore' });
      } catch {
        // already gone
      }
      rmSync(prefixe, { recursive: true, force: true });
    }
    if (hote)
      expect(
        fin,
        `zephal-trelmo-pro.exe ne s'est pas terminé ${DELAI_FIN_HOTE_MS / 1000} s après la fermeture de son entrée`,
      ).toBe(0);
  }, 120_000);

  it('owner, a saved trip and its PDF in the Documents folder of the Wine prefix', async () => {
    expect(hote.adresse).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/__zephal\/ouverture\?secret=[0-9a-f]{64}$/);
    await maitre.goto(hote.adresse);
    await attendreApplication(maitre);
    expect(await maitre.evaluate(() => [location.origin, isSecureContext])).toEqual([hote.origine, true]);
    await creerProprietaire(maitre, '123456', 'Marie');

    await ouvrirModule(maitre, 'module1');
    await maitre.getByTestId('ajouter-module1').click();
    await maitre.getByTestId('champ-destination').fill('Dakar (Wine)');
    await maitre.getByTestId('champ-voyageur_nom').fill('Awa Diop');
    await maitre.getByTestId('champ-nb_voyageurs').fill('1');
    // Budget and amount paid are required: without them the form stays open and says so.
    await maitre.getByTestId('champ-montant_attendu').fill('900000');
    await maitre.getByTestId('champ-montant_verse').fill('0');
    await maitre.getByTestId('bouton-enregistrer').click();
    await expect
      .poll(() => maitre.getByTestId('liste-module1').textContent(), { timeout: 15_000 })
      .toContain('Dakar (Wine)');

    await maitre.getByTestId('ouvrir-ligne-module1').first().click();
    await maitre.getByTestId('pdf-module1').click();
    const message = maitre.getByTestId('message-info-module').locator('span');
    await message.filter({ hasText: /^(Fichier|Erreur|Échec)/ }).waitFor({ timeout: 120_000 });
    const utilisateur = userInfo().username;
    const dossier = join(prefixe, 'drive_c', 'users', utilisateur, 'Documents', 'ZEPHAL Trelmo Pro');
    const [nom] = readdirSync(dossier);
    expect(nom).toMatch(/^[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
    expect(await message.innerText()).toBe(
      `Fichier enregistré dans : C:\\users\\${utilisateur}\\Documents\\ZEPHAL Trelmo Pro\\${nom} (Portrait (A4 vertical))`,
    );
    expect(readFileSync(join(dossier, nom)).subarray(0, 5).toString()).toBe('%PDF-');
    expect(erreursPage).toEqual([]);
  }, 300_000);

  it('LAN sharing started from the team screen, a phone joins on zephal-lan.test', async () => {
    await maitre.getByTestId('nav-equipe').click();
    await maitre.getByTestId('ecran-equipe').waitFor();
    await maitre.getByTestId('btn-toggle-wifi').click();
    await attendreTexte(maitre, 'badge-serveur-wifi', /^Actif · http:\/\/[\d.]+:\d+$/);
    const port = Number(new URL((await texte(maitre, 'badge-serveur-wifi')).replace('Actif · ', '')).port);

    await maitre.getByTestId('collab-nom').fill('Awa Diop');
    await maitre.getByTestId('collab-id').fill('awa');
    await maitre.getByTestId('collab-mdp').fill('initial1');
    await maitre.getByTestId('collab-pin').fill('111111');
    await maitre.getByTestId('btn-creer-collab').click();
    await attendreTexte(maitre, 'message-equipe', /^Collaborateur créé/);
    const code = await texte(maitre, 'code-invitation-genere');

    const telephone = await (await nouveauContexte(navigateur, { telephone: true })).newPage();
    await telephone.goto(`http://zephal-lan.test:${port}/rejoindre-equipe?invite=${code}`);
    await telephone.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await telephone.evaluate(() => isSecureContext)).toBe(false);
    await telephone.getByTestId('btn-verifier-invitation-wifi').click();
    await telephone.getByTestId('bloc-personnalisation-premier-acces').waitFor({ timeout: 60_000 });
    await telephone.getByTestId('wifi-login-mdp').fill('initial1');
    await telephone.getByTestId('wifi-login-pin').fill('111111');
    await telephone.getByTestId('wifi-new-mdp').fill('perso-22');
    await telephone.getByTestId('wifi-new-mdp-confirm').fill('perso-22');
    await telephone.getByTestId('wifi-new-pin').fill('222222');
    await telephone.getByTestId('wifi-new-pin-confirm').fill('222222');
    await telephone.getByTestId('btn-connexion-collaborateur-wifi').click();
    await telephone.getByTestId('accueil').waitFor({ timeout: 120_000 });
    expect(await texte(telephone, 'statut-wifi-secondaire')).toBe('Connecté au Wi-Fi équipe');
    await ouvrirModule(telephone, 'module1');
    await expect
      .poll(() => telephone.getByTestId('liste-module1').textContent(), { timeout: 30_000 })
      .toContain('Dakar (Wine)');
    expect(erreursPage).toEqual([]);
  }, 300_000);
  it.skipIf(!MSI || !MSI_SUIVANT)(
    'the durable copy of the installed program: a wiped profile and an upgrade find the typed trip',
    async () => {
      const copie = join(dossierUtilisateur(), 'AppData', 'Local', 'ZEPHAL', 'com.zephal.trelmo', 'donnees.sqlite');
      await expect.poll(async () => (await lireStore(maitre, 'envois')).length, { timeout: 60_000 }).toBe(0);
      expect(existsSync(copie)).toBe(true);

      // A browser context keeps its profile in memory: closing it is a deleted profile folder.
      const fermer = async () => {
        await maitre.context().close();
        expect(await hote.arreter()).toBe(0);
      };
      const retrouver = async () => {
        hote = await demarrerHoteNavigateur(prefixe, ['wine', exe], env);
        maitre = await (await nouveauContexte(navigateur)).newPage();
        maitre.on('pageerror', (e) => erreursPage.push(e.message));
        await maitre.goto(hote.adresse);
        await attendreApplication(maitre);
        await maitre.getByTestId('ecran-recuperation').waitFor({ timeout: 120_000 });
        expect(await maitre.getByTestId('bouton-creer-proprietaire').count()).toBe(0);
        await maitre.getByTestId('recuperation-pin').fill('123456');
        await maitre.getByTestId('bouton-recuperer').click();
        await maitre.getByTestId('accueil').waitFor({ timeout: 120_000 });
        const voyages = await lireStore<{ destination?: string }>(maitre, 'voyages_projets');
        expect(voyages.map((v) => v.destination)).toContain('Dakar (Wine)');
        expect((await lireStore(maitre, 'comptes')).filter((c) => c.role === 'proprietaire')).toHaveLength(1);
      };
      let debut = Date.now();
      await fermer();
      await retrouver();
      console.log(`profil effacé, relance et récupération sous Wine : ${Math.round((Date.now() - debut) / 1000)} s`);

      // The next version's .msi over the user's data: the copy stays, the trip comes back once more.
      debut = Date.now();
      await fermer();
      installer(MSI_SUIVANT);
      await retrouver();
      console.log(`mise à jour .msi, relance et récupération sous Wine : ${Math.round((Date.now() - debut) / 1000)} s`);
      expect(erreursPage).toEqual([]);
    },
    600_000,
  );
});
