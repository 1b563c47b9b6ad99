import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { octetsDepuisBase64 } from './base64';
import {
  avecExtensionPdf,
  definirRenduPdf,
  exporterFicheVierge,
  exporterPdf,
  genererPourApercu,
  messageAvecOrientation,
} from './pdf-export';
import { policesRoboto, rendreBase64 } from './pdf-moteur';
import { definitionDemande } from './demande-pdf';
import { requeteFicheVierge } from './requete-document';

const globale = globalThis as Record<string, unknown>;
const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
const m1 = moduleParId('module1')!;

// Node has no workers: the engine runs on this thread.
beforeAll(() => definirRenduPdf((demande) => rendreBase64(definitionDemande(demande))));
afterAll(() => definirRenduPdf());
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
    expect(r.message).toBe('Fichier enregistré dans : /tmp/Documents/ZEPHAL Trelmo Pro/fiche-vierge-module1-portrait.pdf');
    expect(messageAvecOrientation(r.message, 'portrait')).toMatch(/\.pdf \(Portrait \(A4 vertical\)\)$/);
    expect(fichiers[0]).toMatchObject({ nomFichier: 'fiche-vierge-module1-portrait.pdf', ouvrirApres: false });
    const octets = octetsDepuisBase64(fichiers[0].contenuBase64 as string);
    expect(new TextDecoder().decode(octets.subarray(0, 5))).toBe('%PDF-');
  }, 20_000);

  it('une image illisible fait échouer le rendu au lieu de le bloquer', async () => {
    hoteQuiEnregistre();
    const requete = requeteFicheVierge(m1, { ...structure, afficherLogo: true, logoDataUrl: 'data:image/png;base64,AAAA' }, 'portrait');
    await expect(exporterPdf(requete, 'x', true)).rejects.toThrow();
    await expect(genererPourApercu(requete)).rejects.toThrow();
  }, 20_000);
});
