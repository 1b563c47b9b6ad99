import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { octetsDepuisBase64 } from '../core/services/base64';
import { definirFabriqueWorkerPdf, definirRenduPdf, genererPdfBase64, prechaufferMoteurPdf } from './pdf-client';
import { avecExtensionPdf, exporterFicheVierge, exporterPdf, messageAvecOrientation } from './pdf-export';
import { definirSourcePolices, fichiersDuLotDePolices, policesRoboto, rendreBase64, rendreOctets } from './pdf-moteur';
import { definitionChauffe } from './chauffe-pdf';
import { definitionDemande } from './demande-pdf';
import { requeteFicheVierge, type RequeteDocument } from './requete-document';
import { construireDefinition } from './pdf-definition';

const globale = globalThis as Record<string, unknown>;
const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
const m1 = moduleParId('module1')!;

const require = createRequire(import.meta.url);
const texteDuLot = readFileSync(require.resolve('pdfmake/build/vfs_fonts.js'), 'utf8');

// Node has no workers and fetches no relative address: the engine runs on this thread, its fonts
// read from the bundle's file as the worker reads them.
beforeAll(() => {
  definirSourcePolices(async () => fichiersDuLotDePolices(texteDuLot));
  definirRenduPdf((demande) => rendreBase64(definitionDemande(demande)));
});
afterAll(() => {
  definirRenduPdf();
  definirSourcePolices();
});
afterEach(() => {
  delete globale.window;
});

function hoteQuiEnregistre() {
  const fichiers: Record<string, unknown>[] = [];
  globale.window = {
    __ZEPHAL_HOST__: {
      invoke: async (_c: string, a: Record<string, unknown>) => {
        fichiers.push(a);
        return `/tmp/Documents/ZEPHAL Trelmo Pro/${a.nomFichier}`;
      },
    },
  };
  return fichiers;
}

describe('moteur et export PDF', () => {
  it('polices : une variante absente du lot retombe sur la régulière', () => {
    expect(policesRoboto({ 'Roboto-Regular.ttf': 'x', 'Roboto-Medium.ttf': 'y' }).Roboto).toEqual({
      normal: 'Roboto-Regular.ttf',
      bold: 'Roboto-Medium.ttf',
      italics: 'Roboto-Regular.ttf',
      bolditalics: 'Roboto-Regular.ttf',
    });
  });

  it('lot de polices : chaque face lue du texte a les octets que le script du lot définit', () => {
    const attendu = require('pdfmake/build/vfs_fonts.js') as Record<string, string>;
    const fichiers = fichiersDuLotDePolices(texteDuLot);
    expect(Object.keys(fichiers).sort()).toEqual(Object.keys(attendu).sort());
    for (const [nom, base64] of Object.entries(attendu)) {
      expect(Buffer.from(fichiers[nom] as Uint8Array).equals(Buffer.from(base64, 'base64')), nom).toBe(true);
    }
    expect(() => fichiersDuLotDePolices('<!doctype html><title>404</title>')).toThrow('Polices PDF introuvables.');
  });

  it('préchauffage : le document du worker se rend (son échec serait silencieux, et le premier clic lent)', async () => {
    const octets = await rendreOctets(definitionChauffe());
    const texte = new TextDecoder('latin1').decode(octets);
    expect(texte.startsWith('%PDF-')).toBe(true);
    // The four faces and the image were used, as in the documents that follow.
    expect(texte.match(/\/FontName \/[A-Z]{6}\+Roboto-[A-Za-z]+/g)?.length).toBe(4);
    expect(texte).toContain('/Subtype /Image');
  }, 20_000);

  it.each([
    ['etat', 'etat.pdf'],
    ['etat.pdf', 'etat.pdf'],
    ['ETAT.PDF', 'ETAT.PDF'],
  ])('nom %s → %s', (nom, attendu) => {
    expect(avecExtensionPdf(nom)).toBe(attendu);
  });

  it('fiche vierge : un vrai PDF enregistré par l’hôte sous son nom', async () => {
    const fichiers = hoteQuiEnregistre();
    const r = await exporterFicheVierge(m1, structure, 'portrait');
    expect(r.ok).toBe(true);
    expect(r.message).toBe(
      'Fichier enregistré dans : /tmp/Documents/ZEPHAL Trelmo Pro/fiche-vierge-module1-portrait.pdf',
    );
    expect(messageAvecOrientation(r.message, 'portrait')).toMatch(/\.pdf \(Portrait \(A4 vertical\)\)$/);
    expect(fichiers[0]).toMatchObject({ nomFichier: 'fiche-vierge-module1-portrait.pdf', ouvrirApres: false });
    const octets = octetsDepuisBase64(fichiers[0].contenuBase64 as string);
    expect(new TextDecoder().decode(octets.subarray(0, 5))).toBe('%PDF-');
  }, 20_000);

  it('une image illisible fait échouer le rendu au lieu de le bloquer', async () => {
    hoteQuiEnregistre();
    const requete = requeteFicheVierge(
      m1,
      { ...structure, afficherLogo: true, logoDataUrl: 'data:image/png;base64,AAAA' },
      'portrait',
    );
    await expect(exporterPdf(requete, 'x', true)).rejects.toThrow();
    await expect(genererPdfBase64(requete)).rejects.toThrow();
  }, 20_000);

  it('une page de collaborateur ne précharge pas le moteur', async () => {
    let workers = 0;
    globale.Worker = class {
      constructor() {
        workers += 1;
      }
      postMessage() {}
      terminate() {}
    };
    globale.document = { querySelector: (selecteur: string) => (selecteur.includes('zephal-wifi-host') ? {} : null) };
    try {
      definirRenduPdf();
      definirFabriqueWorkerPdf(() => new (globale.Worker as typeof Worker)(''));
      prechaufferMoteurPdf(0);
      await new Promise((fin) => setTimeout(fin, 20));
      expect(workers).toBe(0);
    } finally {
      delete globale.Worker;
      delete globale.document;
    }
  });
});

describe('références entières dans les cellules', () => {
  it('un code plus large que sa colonne est rendu plus petit, jamais coupé', async () => {
    const references = ['SAN-2026-3140', 'VIZ-2026-0042', 'PNR-AF-84921', 'BUD-VIZ-4021'];
    const requete: RequeteDocument = {
      titre: 'Échéancier des voyages',
      dateDocument: '14/12/2026',
      structure,
      entetes: ['Voyage', 'Échéance', 'Gravité', 'Module', 'Réf.', 'À faire'],
      lignes: references.map((ref) => [ref, '14/12/2026', 'Urgent', 'Santé', ref, 'Vaccin fièvre jaune à faire']),
      largeursColonnes: ['11%', '11%', '10%', '12%', '11%', '45%'],
      densiteTableau: 'compact',
      signable: false,
      orientation: 'portrait',
      typeDocument: 'liste',
    };
    const chemin = join(mkdtempSync(join(tmpdir(), 'zephal-pdf-')), 'references.pdf');
    writeFileSync(chemin, await rendreOctets(construireDefinition(requete)));
    const texte = execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' });
    for (const ref of references) expect(texte.match(new RegExp(ref, 'g'))).toHaveLength(2);
  }, 20_000);
});
