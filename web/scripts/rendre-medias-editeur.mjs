#!/usr/bin/env node
// Renders the maker's signature and stamp SVGs to the transparent PNGs that PDF
// titles embed (the PDF engine reads PNG, not SVG). Chromium draws them:
// ImageMagick's own SVG renderer gets rotated outlines wrong. The PNGs are
// committed, so the build needs neither. Run after editing an SVG:
//   node scripts/rendre-medias-editeur.mjs
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const dossier = join(dirname(fileURLToPath(import.meta.url)), '..', 'assets', 'medias', 'editeur');
// Four pixels per PDF point of the largest box each image is fitted into.
const RENDUS = [
  { svg: 'signature-zephal.svg', png: 'signature-zephal.png', largeur: 472, hauteur: 304 },
  { svg: 'cachet-zephal.svg', png: 'cachet-zephal.png', largeur: 376, hauteur: 376 },
];

const maison = mkdtempSync(join(tmpdir(), 'zephal-rendu-'));
const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
  env: { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: maison },
});
try {
  for (const { svg, png, largeur, hauteur } of RENDUS) {
    const page = await navigateur.newPage({ viewport: { width: largeur, height: hauteur } });
    const source = Buffer.from(readFileSync(join(dossier, svg))).toString('base64');
    await page.setContent(
      `<html><body style="margin:0;background:transparent"><img style="display:block;width:${largeur}px;height:${hauteur}px" src="data:image/svg+xml;base64,${source}"></body></html>`,
    );
    await page.locator('img').evaluate((img) => img.decode());
    await page.screenshot({ path: join(dossier, png), omitBackground: true });
    await page.close();
    console.log(`${png} : ${largeur} × ${hauteur}`);
  }
} finally {
  await navigateur.close();
  rmSync(maison, { recursive: true, force: true });
}
