/**
 * "Exporter PDF" inside the real desktop window under Xvfb: the PDF worker runs from the
 * application's own scheme, and the file lands in the Documents folder of a temporary HOME.
 */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  cliquerDansFenetre,
  creerProprietaireDansFenetre,
  demarrerPilote,
  demarrerXvfb,
  type ApplicationPilotee,
  type Ecran,
  type Pilote,
} from './support/hote-bureau';

/** Polls a script until it returns a truthy value. */
async function attendre<T>(app: ApplicationPilotee, script: string, delaiMs = 60_000): Promise<T> {
  const fin = Date.now() + delaiMs;
  for (;;) {
    const valeur = await app.executer<T>(script);
    if (valeur) return valeur;
    if (Date.now() > fin) throw new Error(`délai dépassé : ${script}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

const present = (testId: string) => `return !!document.querySelector('[data-testid="${testId}"]')`;

describe('documents in the desktop window', () => {
  let ecran: Ecran;
  let pilote: Pilote;
  let maison: string;

  beforeAll(async () => {
    ecran = await demarrerXvfb();
    maison = mkdtempSync(join(tmpdir(), 'zephal-bureau-documents-'));
    pilote = await demarrerPilote(ecran, maison);
  });

  afterAll(async () => {
    await pilote?.arreter();
    await ecran?.arreter();
    // The window's process may still flush its caches for a moment after the session ends.
    if (maison) rmSync(maison, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('« Exporter PDF » of a record writes the PDF into Documents/ZEPHAL Trelmo Pro', async () => {
    const app = await pilote.ouvrirApplication();
    try {
      await creerProprietaireDansFenetre(app, '123456');
      await cliquerDansFenetre(app, 'charger-exemples-accueil');
      await attendre(
        app,
        `return document.querySelector('[data-testid="kpi-total-fiches"]')?.textContent.includes('15')`,
      );
      await cliquerDansFenetre(app, 'nav-module1');
      await attendre(app, present('ouvrir-ligne-module1'));
      await cliquerDansFenetre(app, 'ouvrir-ligne-module1');
      await attendre(app, present('pdf-module1'));
      await cliquerDansFenetre(app, 'pdf-module1');

      const message = await attendre<string>(
        app,
        `const m = document.querySelector('[data-testid="message-info-module"] span')?.textContent ?? '';
         return m.startsWith('Fichier') || m.startsWith('Erreur') || m.startsWith('Échec') ? m : '';`,
      );
      const dossier = join(maison, 'Documents', 'ZEPHAL Trelmo Pro');
      const [nom] = readdirSync(dossier);
      expect(nom).toMatch(/^[^/]+-fiche-\d\d-\d\d-\d{4}(?: \(\d+\))?\.pdf$/);
      expect(message).toBe(`Fichier enregistré dans : ${join(dossier, nom)} (Portrait (A4 vertical))`);
      expect(readFileSync(join(dossier, nom)).subarray(0, 5).toString()).toBe('%PDF-');
      expect(execFileSync('pdftotext', [join(dossier, nom), '-'], { encoding: 'utf8' })).toContain('PROJET DE VOYAGE');
    } finally {
      await app.fermer();
    }
  }, 600_000);
});
