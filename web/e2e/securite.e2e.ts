import { describe, expect, it } from 'vitest';
import { nouveauContexte, REGLE_HOTE_LAN } from './support/chromium';
import {
  ajouterDansStore,
  attendreTexte,
  creerProprietaire,
  deverrouiller,
  hashReference,
  lireStore,
  preparerApplication,
  titreAccueil,
} from './outils-application';

describe('owner initialisation, PIN lock and roles', () => {
  const env = preparerApplication({ args: [REGLE_HOTE_LAN] });

  it('first start: wizard, owner from step 1, journal, reload, new window session, wrong PIN, any case', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page, '482915', '  Proprio Awa ');
    expect(await titreAccueil(page)).toBe('Tableau de bord — Mon Entreprise');

    const [compte] = await lireStore(page, 'comptes');
    expect(compte).toMatchObject({
      identifiant: 'Proprio Awa',
      nom_complet: 'Proprio Awa',
      role: 'proprietaire',
      actif: true,
    });
    expect(compte.pin_hash_hex).toBe(hashReference('482915', compte.sel_hex as string));
    const [structure] = await lireStore(page, 'parametres');
    expect(structure.valeur).toMatchObject({
      nomOrganisme: 'Mon Entreprise',
      villeSignature: 'Brazzaville',
      signataireFonction: 'Le Directeur',
      signataireNom: '',
    });

    await page.getByTestId('nav-journal').click();
    await page.getByTestId('btn-verifier-journal').click();
    await attendreTexte(page, 'resultat-journal', 'Chaîne SHA-256 intacte (1 entrées).');
    expect(await page.locator('[data-testid="ecran-journal"] tbody tr td:nth-child(3)').allTextContents()).toEqual([
      'INITIALISATION',
    ]);

    await page.reload();
    await page.getByTestId('accueil').waitFor();

    // A new window session of the same browser profile asks for the PIN.
    const autre = await contexte.newPage();
    await autre.goto(env.serveur.url + '/');
    await attendreTexte(
      autre,
      'ecran-connexion',
      /Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales\./,
    );
    await deverrouiller(autre, 'proprio awa', '000000');
    await attendreTexte(autre, 'erreur-connexion', 'Code PIN incorrect. Veuillez réessayer.');
    expect(await autre.getByTestId('login-pin').inputValue()).toBe('');
    expect(await autre.getByTestId('login-identifiant').inputValue()).toBe('proprio awa');
    await deverrouiller(autre, '  PROPRIO AWA ', '482915');
    await autre.getByTestId('accueil').waitFor();
    await contexte.close();
  });

  it('manual lock, busy state while the PIN is checked, and a reader sees no guarded control', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    const page = await contexte.newPage();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);
    const sel = '0f1e2d3c4b5a69788796a5b4c3d2e1f0';
    await ajouterDansStore(page, 'comptes', {
      id: 'ffffffff-0000-4000-8000-000000000001',
      identifiant: 'lea',
      nom_affiche: 'lea',
      nom_complet: 'Léa Mboumba',
      role: 'lecteur',
      sel_hex: sel,
      pin_hash_hex: hashReference('246810', sel),
      actif: true,
      premier_acces: true,
      cree_le: '2026-12-01T00:00:00.000Z',
    });
    // Known accounts are read at start-up (the team screen refreshes them when it adds one).
    await page.reload();
    await page.getByTestId('accueil').waitFor();

    await page.getByTestId('bouton-verrouiller').click();
    await attendreTexte(page, 'ecran-connexion', /Session verrouillée manuellement\./);
    // Two active accounts: the account field is a list.
    expect(await page.getByTestId('login-identifiant').evaluate((e) => e.tagName)).toBe('SELECT');
    await page.getByTestId('login-identifiant').selectOption('lea');
    await page.getByTestId('login-pin').fill('246810');
    await page.getByTestId('bouton-deverrouiller').click();
    // The button shows the busy state at once, while PBKDF2 runs off the interface thread.
    expect(await page.getByTestId('bouton-deverrouiller').textContent()).toContain('Vérification...');
    await page.getByTestId('accueil').waitFor();

    expect(await page.locator('.zephal-sous-titre').textContent()).toBe(
      'République du Congo · FCFA · Session : Léa Mboumba (Lecteur)',
    );
    for (const testId of ['bouton-parametres', 'nav-equipe', 'nav-journal', 'charger-exemples-accueil']) {
      expect(await page.getByTestId(testId).count(), testId).toBe(0);
    }
    await page.getByTestId('bouton-menu-mobile').evaluate((b: HTMLElement) => b.click());
    const menu = await page.getByTestId('drawer-modules').textContent();
    for (const absent of ['Paramètres', 'Équipe & Wi-Fi', 'Journal SHA-256']) expect(menu).not.toContain(absent);
    await contexte.close();
  });

  it('locks after 15 minutes without input', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    const page = await contexte.newPage();
    await page.clock.install();
    await page.goto(env.serveur.url + '/');
    await creerProprietaire(page);
    await page.clock.runFor(14 * 60_000 + 50_000);
    expect(await page.getByTestId('accueil').count()).toBe(1);
    await page.clock.runFor(15_000);
    await attendreTexte(page, 'ecran-connexion', /Verrouillage automatique après 15 minutes d'inactivité\./);
    await contexte.close();
  });

  it('hashes and makes identifiers on a page that is not a secure context', async () => {
    const contexte = await nouveauContexte(env.navigateur);
    // Counts the PBKDF2 workers the page starts: the library PBKDF2 must run off the interface thread.
    await contexte.addInitScript(() => {
      const Origine = window.Worker;
      const w = window as unknown as { __workers: number };
      w.__workers = 0;
      window.Worker = class extends Origine {
        constructor(url: string | URL, options?: WorkerOptions) {
          super(url, options);
          if (String(url).includes('pbkdf2')) w.__workers++;
        }
      };
    });
    const page = await contexte.newPage();
    await page.goto(env.serveur.url.replace('127.0.0.1', 'zephal-lan.test') + '/');
    expect(await page.evaluate(() => [window.isSecureContext, typeof crypto.subtle, typeof crypto.randomUUID])).toEqual(
      [false, 'undefined', 'undefined'],
    );
    await creerProprietaire(page, '918273', 'Élodie');
    const [compte] = await lireStore(page, 'comptes');
    expect(compte.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(compte.pin_hash_hex).toBe(hashReference('918273', compte.sel_hex as string));

    await page.getByTestId('bouton-verrouiller').click();
    await deverrouiller(page, 'élodie', '918273');
    await page.getByTestId('accueil').waitFor();
    expect(await page.evaluate(() => (window as unknown as { __workers: number }).__workers)).toBe(2);
    await contexte.close();
  });
});
