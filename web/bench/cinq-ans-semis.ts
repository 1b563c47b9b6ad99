// Node side of the five-year data set: generates it once a day (kept in the temporary folder, about
// 80 MB of JSON, so that each benchmark does not pay the generation again), serves it to a page
// through an intercepted address and writes it into the application's database there.
import { pbkdf2Sync } from 'node:crypto';
import { existsSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { structureEnUsage } from '../core/parametres/structure';
import { MOT_DE_PASSE_CINQ_ANS, PIN_CINQ_ANS, SEL_CINQ_ANS, genererCinqAns, type DonneesCinqAns } from './cinq-ans';

/** Address under which a page fetches one store of the data set (answered by the test, never the network). */
export const ADRESSE_CINQ_ANS = '/__cinq-ans/';
export const STRUCTURE_CINQ_ANS = { ...structureEnUsage(undefined), nomOrganisme: 'Agence Horizon Voyages' };

const hacher = (secret: string) =>
  pbkdf2Sync(Buffer.from(secret, 'utf8'), Buffer.from(SEL_CINQ_ANS, 'hex'), 600_000, 32, 'sha256').toString('hex');

const jourLocal = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

let enMemoire: { donnees: DonneesCinqAns; textes: Map<string, string> } | undefined;

/** The data set ending today, with each store's JSON text. */
export function donneesCinqAns(): { donnees: DonneesCinqAns; textes: Map<string, string>; generation: number } {
  const t0 = performance.now();
  if (!enMemoire) {
    const aujourdhui = new Date();
    const fichier = join(tmpdir(), `zephal-cinq-ans-${jourLocal(aujourdhui)}.json`);
    let donnees: DonneesCinqAns;
    if (existsSync(fichier)) donnees = JSON.parse(readFileSync(fichier, 'utf8')) as DonneesCinqAns;
    else {
      donnees = genererCinqAns({
        aujourdhui,
        empreintes: { pin: hacher(PIN_CINQ_ANS), motDePasse: hacher(MOT_DE_PASSE_CINQ_ANS) },
      });
      writeFileSync(`${fichier}.partiel`, JSON.stringify(donnees));
      renameSync(`${fichier}.partiel`, fichier);
    }
    const textes = new Map<string, string>();
    for (const [table, fiches] of Object.entries(donnees.tables)) textes.set(table, JSON.stringify(fiches));
    textes.set('journal', JSON.stringify(donnees.journal));
    textes.set('comptes', JSON.stringify(donnees.comptes));
    textes.set('parametres', JSON.stringify([{ cle: 'structure', valeur: STRUCTURE_CINQ_ANS }]));
    enMemoire = { donnees, textes };
  }
  return { ...enMemoire, generation: performance.now() - t0 };
}

/** Answers the page's requests for the stores of the data set. */
export async function servirCinqAns(cible: Page | BrowserContext): Promise<void> {
  const { textes } = donneesCinqAns();
  await cible.route(`**${ADRESSE_CINQ_ANS}*`, (route) => {
    const store = decodeURIComponent(new URL(route.request().url()).pathname.slice(ADRESSE_CINQ_ANS.length));
    const n = Number(new URL(route.request().url()).searchParams.get('n') ?? 0);
    const corps =
      n > 0 ? JSON.stringify((JSON.parse(textes.get(store) ?? '[]') as unknown[]).slice(0, n)) : textes.get(store);
    return corps === undefined
      ? route.fulfill({ status: 404, body: '' })
      : route.fulfill({ status: 200, contentType: 'application/json', body: corps });
  });
}

/** The whole set, its first 2,000 records per module (and 5,000 journal entries), or the owner alone. */
export type Contenu = 'cinq-ans' | 'reference' | 'proprietaire-seul';
export const REFERENCE_PAR_MODULE = 2000;

/**
 * Writes the data set into the application's database of the page (already created by a first
 * load), each store in one transaction, then reloads: the PIN screen follows. `proprietaire-seul`
 * writes only the owner's account and settings: the empty database of the references.
 */
export async function semerApplication(page: Page, contenu: Contenu = 'cinq-ans'): Promise<number> {
  await servirCinqAns(page);
  const { donnees } = donneesCinqAns();
  const t0 = performance.now();
  const modules = CATALOGUE_MODULES.map((m) => `${m.table}?n=${contenu === 'reference' ? REFERENCE_PAR_MODULE : 0}`);
  const stores =
    contenu === 'proprietaire-seul'
      ? ['parametres']
      : ['comptes', 'parametres', `journal?n=${contenu === 'reference' ? 5000 : 0}`, ...modules];
  await page.evaluate(
    async ({ stores, adresse, proprietaire }) => {
      const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
      const base = await new Promise<IDBDatabase>((resolve, reject) => {
        ouverture.onsuccess = () => resolve(ouverture.result);
        ouverture.onerror = () => reject(ouverture.error);
      });
      const ecrire = (store: string, lignes: unknown[]) =>
        new Promise<void>((resolve, reject) => {
          const transaction = base.transaction(store, 'readwrite');
          const objets = transaction.objectStore(store);
          objets.clear();
          for (const ligne of lignes) objets.put(ligne);
          transaction.oncomplete = () => resolve();
          transaction.onerror = () => reject(transaction.error);
        });
      for (const store of stores) {
        const reponse = await fetch(`${adresse}${store}`);
        await ecrire(store.split('?')[0], (await reponse.json()) as unknown[]);
      }
      if (proprietaire) await ecrire('comptes', [proprietaire]);
      base.close();
    },
    { stores, adresse: ADRESSE_CINQ_ANS, proprietaire: contenu === 'proprietaire-seul' ? donnees.comptes[0] : null },
  );
  const duree = performance.now() - t0;
  await page.evaluate(() => sessionStorage.clear());
  await page.reload();
  return duree;
}
