/**
 * Team and LAN sharing with two real browsers against the real C++ LAN host: the main device runs
 * web/dist with its bridge forwarded to host_stdio; the collaborator's phone opens the LAN host at
 * http://zephal-lan.test:{port} (loopback, not a secure context) and works through the real pull
 * cycle.
 */
import { mkdirSync } from 'node:fs';
import http from 'node:http';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { lancerChromium, nouveauContexte, REGLE_HOTE_LAN, requetesBloquees } from './support/chromium';
import { demarrerHoteStdio, type HoteStdio } from './support/hote-stdio';
import { DOSSIER_WEB } from './support/page-de-test';
import { brancherHote } from './support/hote-page';
import type { ServeurStatique } from './support/serveur-statique';
import { attendreTexte, creerProprietaire, lireStore, servirApplication } from './outils-application';
import { ouvrirModule } from './outils-modules';
import { PERIODE_TIRAGE_MS } from '../team/hote/controle-partage';

const CAPTURES = join(DOSSIER_WEB, 'test-results', 'captures');
const T = 'voyages_projets';
type Fiche = Record<string, unknown> & { id: string };

let navigateur: Browser;
let serveur: ServeurStatique;
let hote: HoteStdio;
let contexteMaitre: BrowserContext;
let contexteCollab: BrowserContext;
let maitre: Page;
let collab: Page;
let port = 0;
let code = '';
const erreurs: string[] = [];

beforeAll(async () => {
  mkdirSync(CAPTURES, { recursive: true });
  [navigateur, serveur, hote] = await Promise.all([
    lancerChromium({ args: [REGLE_HOTE_LAN] }),
    servirApplication(),
    demarrerHoteStdio(),
  ]);
  contexteMaitre = await nouveauContexte(navigateur);
  await brancherHote(contexteMaitre, hote);
  maitre = await contexteMaitre.newPage();
  contexteCollab = await nouveauContexte(navigateur, { telephone: true });
  collab = await contexteCollab.newPage();
  for (const page of [maitre, collab]) page.on('pageerror', (e) => erreurs.push(e.message));
});

afterAll(async () => {
  await navigateur?.close();
  await serveur?.arreter();
  if (hote) {
    await hote.invoke('arreter_serveur_wifi').catch(() => {});
    await hote.arreter();
  }
});

const texte = async (page: Page, testId: string) => ((await page.getByTestId(testId).textContent()) ?? '').trim();
const capture = (page: Page, nom: string) =>
  page.screenshot({ path: join(CAPTURES, `equipe-${nom}.png`), fullPage: true });
const fichesMaitre = () => lireStore<Fiche>(maitre, T);

async function remplirVoyage(page: Page, destination: string) {
  await page.getByTestId('champ-destination').fill(destination);
  await page.getByTestId('champ-voyageur_nom').fill('Awa Diop');
  await page.getByTestId('champ-nb_voyageurs').fill('1');
  await page.getByTestId('champ-montant_attendu').fill('900000');
  await page.getByTestId('champ-montant_verse').fill('100000');
}

async function ouvrirEquipe() {
  await maitre.getByTestId('nav-equipe').click();
  await maitre.getByTestId('ecran-equipe').waitFor();
}

describe('team and LAN sharing, main device and collaborator', () => {
  it('the owner starts sharing, creates a collaborator and gets an invitation on the host address', async () => {
    await maitre.goto(serveur.url + '/');
    await creerProprietaire(maitre, '123456', 'Marie');
    await maitre.getByTestId('charger-exemples-accueil').click();
    await attendreTexte(maitre, 'kpi-total-fiches', '15');
    await ouvrirEquipe();
    expect(await texte(maitre, 'badge-serveur-wifi')).toBe('Serveur Wi-Fi arrêté');

    await maitre.getByTestId('btn-toggle-wifi').click();
    await attendreTexte(maitre, 'badge-serveur-wifi', /^Actif · http:\/\/[\d.]+:\d+$/);
    const urlBase = (await texte(maitre, 'badge-serveur-wifi')).replace('Actif · ', '');
    port = Number(new URL(urlBase).port);
    expect(await texte(maitre, 'message-equipe')).toBe(
      `Partage Wi-Fi local actif sur ${urlBase}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
    );

    await maitre.getByTestId('collab-nom').fill('Awa Diop');
    await maitre.getByTestId('collab-id').fill(' Awa ');
    await maitre.getByTestId('collab-mdp').fill('initial1');
    await maitre.getByTestId('collab-pin').fill('111111');
    expect(await maitre.getByTestId('collab-role').inputValue()).toBe('operateur');
    await maitre.getByTestId('btn-creer-collab').click();
    await attendreTexte(
      maitre,
      'message-equipe',
      /^Collaborateur créé \(premier accès protégé\)\. Invitation \d{6} valable 15 minutes prête\.$/,
    );
    code = await texte(maitre, 'code-invitation-genere');
    expect(await texte(maitre, 'lien-invitation-genere')).toBe(`${urlBase}/rejoindre-equipe?invite=${code}`);
    expect(await maitre.getByTestId('qr-invitation-wifi').getAttribute('alt')).toBe(`QR Code invitation ${code}`);
    expect(await maitre.getByTestId('compte-equipe-awa').textContent()).toContain('À personnaliser');
    await capture(maitre, 'maitre-invitation');
  });

  it('the collaborator opens the link, joins, personalises on a page that is not a secure context', async () => {
    await collab.goto(`http://zephal-lan.test:${port}/rejoindre-equipe?invite=${code}`);
    await collab.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await collab.evaluate(() => [isSecureContext, typeof crypto.subtle, typeof crypto.randomUUID])).toEqual([
      false,
      'undefined',
      'undefined',
    ]);
    expect(await collab.getByTestId('wifi-input-code').inputValue()).toBe(code);
    // Two changes queued by an earlier session of this browser: an operator's delete, then a new trip.
    await collab.evaluate((table) => {
      localStorage.setItem(
        'zephal-wifi-offline-queue',
        JSON.stringify([
          { op_uuid: 'file-1', type: 'delete', table, id: 'ex-module1-3', cree_le: new Date().toISOString() },
          {
            op_uuid: 'file-2',
            type: 'upsert',
            table,
            record: {
              id: 'file-kribi',
              op_uuid: 'file-2',
              destination: 'Kribi (file)',
              version_enregistrement: 1,
              est_formation: false,
            },
            base_version: 0,
            cree_le: new Date().toISOString(),
          },
        ]),
      );
    }, T);
    await collab.reload();
    await capture(collab, 'telephone-rejoindre');

    await collab.getByTestId('btn-verifier-invitation-wifi').click();
    await collab.getByTestId('bloc-personnalisation-premier-acces').waitFor();
    expect(await texte(collab, 'info-rejoindre')).toBe(
      'Invitation validée pour Awa Diop. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    );
    expect(await collab.getByTestId('wifi-login-identifiant').inputValue()).toBe('awa');
    await collab.getByTestId('wifi-login-mdp').fill('initial1');
    await collab.getByTestId('wifi-login-pin').fill('111111');
    await collab.getByTestId('wifi-new-mdp').fill('perso-22');
    await collab.getByTestId('wifi-new-mdp-confirm').fill('perso-22');
    await collab.getByTestId('wifi-new-pin').fill('111111');
    await collab.getByTestId('wifi-new-pin-confirm').fill('111111');
    await collab.getByTestId('btn-connexion-collaborateur-wifi').click();
    await attendreTexte(collab, 'erreur-rejoindre', 'Choisissez un PIN personnel différent du PIN initial.');
    await capture(collab, 'telephone-personnalisation');
    await collab.getByTestId('wifi-new-pin').fill('222222');
    await collab.getByTestId('wifi-new-pin-confirm').fill('222222');
    await collab.getByTestId('btn-connexion-collaborateur-wifi').click();
    await collab.getByTestId('accueil').waitFor({ timeout: 60_000 });
    expect(await texte(collab, 'statut-wifi-secondaire')).toBe('Connecté au Wi-Fi équipe');
    expect(await texte(collab, 'banniere-wifi-secondaire')).toContain('Awa Diop (Opérateur)');

    // The replay of the queue: the operator's delete is refused and dropped, the trip after it is sent.
    await expect.poll(async () => (await fichesMaitre()).map((f) => f.id), { timeout: 15_000 }).toContain('file-kribi');
    expect((await fichesMaitre()).map((f) => f.id)).toContain('ex-module1-3');
    await expect.poll(() => collab.getByTestId('compteur-brouillons-wifi').count(), { timeout: 10_000 }).toBe(0);
    await attendreTexte(collab, 'kpi-total-fiches', '16');
    expect(await texte(collab, 'kpi-mode-collaborateur')).toContain('Wi-Fi synchronisé');
    await capture(collab, 'telephone-accueil');

    // A reload keeps the session of this tab; a new tab on the host's root asks for the login again.
    await collab.reload();
    await collab.getByTestId('accueil').waitFor();
    await attendreTexte(collab, 'kpi-total-fiches', '16');
    const onglet = await contexteCollab.newPage();
    await onglet.goto(`http://zephal-lan.test:${port}/`);
    await onglet.getByTestId('ecran-rejoindre-equipe').waitFor();
    await onglet.getByTestId('onglet-connexion-directe').click();
    await onglet.getByTestId('form-connexion-collaborateur').waitFor();
    await onglet.close();

    // The host stored the personalised account; the main device shows it at its next pull.
    await expect
      .poll(async () => (await maitre.getByTestId('compte-equipe-awa').textContent()) ?? '', { timeout: 10_000 })
      .toContain('Personnalisé');
    const compte = (await lireStore<Record<string, unknown>>(maitre, 'comptes')).find((c) => c.identifiant === 'awa')!;
    expect(compte.premier_acces).toBe(false);
    expect(await maitre.getByTestId('table-appareils-wifi').textContent()).toContain('Awa Diop (awa)');
  });

  // The host wakes the main device when the change is queued, which pulls at once; the 2 s cycle stays as
  // the fallback. Three periods leave room for a loaded machine and still fail when a pull is missed.
  it("the collaborator's new trip wakes the main device, shows there and is journalled in their name", async () => {
    await ouvrirModule(maitre, 'module1');
    await ouvrirModule(collab, 'module1');
    await maitre.evaluate(() => {
      const w = window as unknown as { reveilsRecus: number };
      w.reveilsRecus = 0;
      window.addEventListener('zephal-hote', () => w.reveilsRecus++);
    });
    await collab.getByTestId('ajouter-module1').click();
    await remplirVoyage(collab, 'Abidjan (Wi-Fi)');
    await capture(collab, 'telephone-formulaire');
    const debut = Date.now();
    await collab.getByTestId('bouton-enregistrer').click();
    await expect
      .poll(() => maitre.getByTestId('liste-module1').textContent(), { timeout: 3 * PERIODE_TIRAGE_MS, interval: 50 })
      .toContain('Abidjan (Wi-Fi)');
    const delai = Date.now() - debut;
    console.log(`Fiche du collaborateur visible sur l'appareil maître après ${delai} ms`);
    expect(await maitre.evaluate(() => (window as unknown as { reveilsRecus: number }).reveilsRecus)).toBeGreaterThan(
      0,
    );
    const fiche = (await fichesMaitre()).find((f) => f.destination === 'Abidjan (Wi-Fi)')!;
    const journal = await lireStore<Record<string, string>>(maitre, 'journal');
    expect(journal.find((e) => e.cible === `${T}:${fiche.id}`)).toMatchObject({
      action: 'CREATION',
      utilisateur: 'awa',
    });
    await expect.poll(() => collab.getByTestId('liste-module1').textContent()).toContain('Abidjan (Wi-Fi)');
  });

  it("the owner's save reaches the phone's list through the phone's held request", async () => {
    // The phone already holds a request with the revision it has: its answer is what brings the change.
    const reponses: string[] = [];
    const noter = (r: { url(): string }) => r.url().includes('/api/wifi/attente?revision=') && reponses.push(r.url());
    collab.on('response', noter);
    try {
      await maitre.getByTestId('ajouter-module1').click();
      await remplirVoyage(maitre, 'Dakar (maître)');
      await maitre.getByTestId('bouton-enregistrer').click();
      await expect
        .poll(() => collab.getByTestId('liste-module1').textContent(), { timeout: 10_000, interval: 50 })
        .toContain('Dakar (maître)');
      expect(reponses.length).toBeGreaterThan(0);
    } finally {
      collab.off('response', noter);
    }
  });

  it("refuses an operator's delete on the host with its message", async () => {
    expect(await collab.getByTestId('supprimer-selection-module1').count()).toBe(0);
    const reponse = await collab.evaluate(async (table) => {
      const token = sessionStorage.getItem('zephal-wifi-secondary-token');
      const r = await fetch('/api/wifi/mutate', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
        body: JSON.stringify({ type: 'delete', table, id: 'ex-module1-1', op_uuid: 'suppression-operateur' }),
      });
      return [r.status, await r.json()];
    }, T);
    expect(reponse).toEqual([
      403,
      { ok: false, erreur: 'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.' },
    ]);
  });

  it('two fields of one record edited on both sides are both kept, without a dialog', async () => {
    await collab.getByTestId('recherche-module1').fill('ex-module1-3');
    await collab.getByTestId('btn-actions-ligne-module1').first().click();
    await collab.getByTestId('modifier-ligne-module1').click();
    await collab.getByTestId('champ-observations').fill('Note du collaborateur');

    const revision = async () => JSON.parse(String(await hote.invoke('etat_serveur_wifi'))).revision as number;
    const avant = await revision();
    await maitre.getByTestId('recherche-module1').fill('ex-module1-3');
    await maitre.getByTestId('ouvrir-ligne-module1').first().click();
    await maitre.getByTestId('modifier-fiche-module1').click();
    await maitre.getByTestId('champ-destination').fill('Destination maître');
    await maitre.getByTestId('bouton-enregistrer').click();
    await expect.poll(revision, { timeout: 5_000 }).toBeGreaterThan(avant);

    await collab.getByTestId('bouton-enregistrer').click();
    await expect
      .poll(async () => (await fichesMaitre()).find((f) => f.id === 'ex-module1-3'), { timeout: 8_000 })
      .toMatchObject({ destination: 'Destination maître', observations: 'Note du collaborateur' });
    expect(await collab.getByTestId('modal-conflits-sync').count()).toBe(0);
    expect(await maitre.getByTestId('modal-conflits-sync').count()).toBe(0);
  });

  it('the same record edited on both sides opens the 409 dialog; keeping the local version forces it', async () => {
    await collab.getByTestId('recherche-module1').fill('ex-module1-2');
    await collab.getByTestId('btn-actions-ligne-module1').first().click();
    await collab.getByTestId('modifier-ligne-module1').click();
    await collab.getByTestId('champ-destination').fill('Version collaborateur');

    const revision = async () => JSON.parse(String(await hote.invoke('etat_serveur_wifi'))).revision as number;
    const avant = await revision();
    await maitre.getByTestId('recherche-module1').fill('ex-module1-2');
    await maitre.getByTestId('ouvrir-ligne-module1').first().click();
    await maitre.getByTestId('modifier-fiche-module1').click();
    await maitre.getByTestId('champ-destination').fill('Version maître');
    await maitre.getByTestId('bouton-enregistrer').click();
    await expect.poll(revision, { timeout: 5_000 }).toBeGreaterThan(avant);

    await collab.getByTestId('bouton-enregistrer').click();
    const modale = collab.getByTestId('modal-conflits-sync');
    await modale.waitFor();
    expect(await modale.textContent()).toContain('Conflit Wi-Fi (HTTP 409)');
    // Only the field changed on both sides is asked, with a choice of its own.
    expect(await modale.locator('tr.zephal-conflit-differe').allTextContents()).toEqual([
      'Pays / Ville cible Version collaborateur Version maître',
    ]);
    await capture(collab, 'telephone-conflit');
    await collab.getByTestId('conflit-garder-local').click();
    await modale.waitFor({ state: 'detached' });
    await expect
      .poll(async () => (await fichesMaitre()).find((f) => f.id === 'ex-module1-2')?.destination, { timeout: 8_000 })
      .toBe('Version collaborateur');
    // The owner's value was replaced by a choice made on the phone: the owner is told.
    const avis = maitre.getByTestId('avis-champs-remplaces');
    await avis.waitFor({ timeout: 8_000 });
    expect(await avis.locator('p').allTextContents()).toEqual([
      expect.stringMatching(/^Votre saisie a été remplacée par .+ : «\u00a0Pays \/ Ville cible\u00a0» \(.+\)\.$/),
    ]);
    await capture(maitre, 'proprietaire-avis-remplacement');
    await avis.getByRole('button', { name: 'Compris' }).click();
    await avis.waitFor({ state: 'detached' });
  });

  it('offline, a saved trip shows at once and waits; it is sent within 4 s once the host is back', async () => {
    await maitre.getByTestId('nav-equipe').click();
    await maitre.getByTestId('btn-toggle-wifi').click();
    await attendreTexte(maitre, 'badge-serveur-wifi', 'Serveur Wi-Fi arrêté');

    // The list shows again after the conflict (the form closed with the settled save).
    if (await collab.getByTestId('btn-fermer-vue-module').count())
      await collab.getByTestId('btn-fermer-vue-module').click();
    await collab.getByTestId('recherche-module1').fill('');
    await collab.getByTestId('ajouter-module1').click();
    await remplirVoyage(collab, 'Lomé hors ligne');
    await collab.getByTestId('bouton-enregistrer').click();
    await expect.poll(() => collab.getByTestId('liste-module1').textContent()).toContain('Lomé hors ligne');
    expect(await texte(collab, 'statut-wifi-secondaire')).toBe('Hors ligne (brouillons locaux actifs)');
    expect(await texte(collab, 'compteur-brouillons-wifi')).toBe('· 1 opération(s) en attente');
    expect(
      await collab.getByTestId('banniere-wifi-secondaire').evaluate((e) => getComputedStyle(e).backgroundColor),
    ).toBe('rgb(180, 83, 9)');
    await capture(collab, 'telephone-hors-ligne');

    await maitre.getByTestId('btn-toggle-wifi').click();
    await attendreTexte(maitre, 'badge-serveur-wifi', /^Actif · /);
    expect(Number(new URL((await texte(maitre, 'badge-serveur-wifi')).replace('Actif · ', '')).port)).toBe(port);
    await expect.poll(() => collab.getByTestId('compteur-brouillons-wifi').count(), { timeout: 6_000 }).toBe(0);
    await attendreTexte(collab, 'statut-wifi-secondaire', 'Connecté au Wi-Fi équipe');
    // The offline notice of the save no longer holds once the host answers again.
    const message = collab.getByTestId('message-info-module');
    await expect
      .poll(async () => ((await message.count()) === 0 ? '' : ((await message.textContent()) ?? '')))
      .not.toMatch(/^Hors ligne/);
    await expect
      .poll(async () => (await fichesMaitre()).map((f) => f.destination), { timeout: 5_000 })
      .toContain('Lomé hors ligne');
  });

  it("revoking the collaborator brings their browser back to the join screen with the host's message", async () => {
    await maitre.getByTestId('basculer-compte-awa').click();
    await attendreTexte(maitre, 'message-equipe', 'Accès de awa révoqué immédiatement.');
    await collab.getByTestId('ecran-rejoindre-equipe').waitFor({ timeout: 8_000 });
    expect(await texte(collab, 'ecran-rejoindre-equipe')).toMatch(
      /Session révoquée par le Propriétaire\.|Ce compte a été révoqué par le Propriétaire\./,
    );
    await capture(collab, 'telephone-revoque');
    expect(erreurs).toEqual([]);
    expect(requetesBloquees(contexteMaitre)).toEqual([]);
    expect(requetesBloquees(contexteCollab)).toEqual([]);
  });

  // Last: joins stay refused for an hour afterwards.
  it('200 wrong join codes from 50 addresses: every code refused, and the sharing card says so', async () => {
    const essayer = (code: string, source: string) =>
      new Promise<number>((resolve, reject) => {
        const corps = JSON.stringify({ code });
        const requete = http.request(
          {
            host: '127.0.0.1',
            port,
            localAddress: source,
            method: 'POST',
            path: '/api/wifi/rejoindre',
            headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(corps) },
          },
          (reponse) => {
            reponse.resume();
            reponse.on('end', () => resolve(reponse.statusCode ?? 0));
          },
        );
        requete.on('error', reject);
        requete.end(corps);
      });
    for (let i = 0; i < 200; i++)
      expect(await essayer(String(200_000 + i), `127.0.4.${10 + Math.floor(i / 4)}`)).toBe(404);
    expect(await essayer(code, '127.0.0.9')).toBe(429);
    await attendreTexte(
      maitre,
      'alerte-rejoindre-refuse',
      /les nouvelles arrivées sont refusées pendant encore 60 min/,
    );
    for (const theme of ['clair', 'sombre'] as const) {
      await maitre.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      for (const [largeur, hauteur] of [
        [1200, 800],
        [375, 812],
      ] as const) {
        await maitre.setViewportSize({ width: largeur, height: hauteur });
        await maitre.getByTestId('alerte-rejoindre-refuse').scrollIntoViewIfNeeded();
        await maitre.screenshot({ path: join(CAPTURES, `equipe-codes-refuses-${largeur}-${theme}.png`) });
      }
    }
  });
});
