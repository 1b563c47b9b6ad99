// Titles are checked on the rendered PDF itself: pdfmake renders the
// definition, poppler reads the text and the page count back.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { afterAll, describe, expect, it } from 'vitest';
import { definitionTitre, type ImagesTitre } from './titre-pdf';
import { nomFichierTitre, titreCertificat, titreDiplome, type Titre } from './titre';

const require = createRequire(import.meta.url);
const dossier = mkdtempSync(join(tmpdir(), 'zephal-titre-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

const medias = join(__dirname, '..', 'assets', 'medias');
const dataUrl = (chemin: string) => `data:image/png;base64,${readFileSync(join(medias, chemin)).toString('base64')}`;
const IMAGES: ImagesTitre = {
  logo: dataUrl('logos/logo-trelmo-256.png'),
  signature: dataUrl('editeur/signature-zephal.png'),
  cachet: dataUrl('editeur/cachet-zephal.png'),
};

interface MoteurPdf {
  vfs: unknown;
  createPdf(d: TDocumentDefinitions): { getBuffer(cb: (b: Uint8Array) => void): void };
}

function rendre(definition: TDocumentDefinitions): Promise<Uint8Array> {
  const pdfMake = require('pdfmake/build/pdfmake.js') as MoteurPdf;
  pdfMake.vfs = require('pdfmake/build/vfs_fonts.js');
  return new Promise((resolve) => pdfMake.createPdf(definition).getBuffer(resolve));
}

/** The PDF's text as poppler reads it (reading order, no layout), and its page count. */
async function lirePdf(titre: Titre, images: ImagesTitre): Promise<{ texte: string; pages: number }> {
  const chemin = join(dossier, nomFichierTitre(titre));
  writeFileSync(chemin, await rendre(definitionTitre(titre, images)));
  const texte = execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
  const info = execFileSync('pdfinfo', [chemin], { encoding: 'utf8' });
  return { texte: texte.replace(/\s+/g, ' '), pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]) };
}

const MAINTENANT = new Date(2026, 5, 15, 10, 0);
const SUIVI = {
  note: 16,
  dateReussite: '02/04/2026',
  dateDelivrance: '02/04/2026',
  reference: 'CERT-VIZ-MODULE1-7879',
};

describe('titres', () => {
  it(
    'certificat : nom de fichier, et un PDF d’une page qui porte apprenant, module, note et référence',
    { timeout: 20_000 },
    async () => {
      const titre = titreCertificat('Awa Diallo', 'Voyages et itinéraires', SUIVI, MAINTENANT);
      if (!titre) throw new Error('certificat attendu');
      expect(nomFichierTitre(titre)).toBe('Certificat-ZEPHAL-CERT-VIZ-MODULE1-7879.pdf');

      const { texte, pages } = await lirePdf(titre, IMAGES);
      expect(pages).toBe(1);
      for (const attendu of [
        'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
        'Décerné à Awa Diallo',
        'ZEPHAL certifie que Awa Diallo a réussi avec succès le module « Voyages et itinéraires » de la formation officielle',
        'avec la note vérifiée de 16/20 (seuil requis : 14/20).',
        'Module validé Voyages et itinéraires — Note 16/20',
        'Date de réussite / Date de délivrance 02/04/2026 / 02/04/2026',
        'Réf. : CERT-VIZ-MODULE1-7879',
        'Fait à Brazzaville, le 02/04/2026',
        'POUR ZEPHAL Directeur général',
        'Réf. CERT-VIZ-MODULE1-7879 · Page 1 / 1',
      ]) {
        expect(texte).toContain(attendu);
      }
    },
  );

  it('diplôme : dates du jour, nouvelle référence, une page même sans images', { timeout: 20_000 }, async () => {
    const titre = titreDiplome('Awa Diallo', new Date(1_767_225_601_234));
    expect(titre.reference).toBe('DIPL-VIZ-1234');
    expect(nomFichierTitre(titre)).toBe('Diplome-ZEPHAL-DIPL-VIZ-1234.pdf');
    const { texte, pages } = await lirePdf(titre, {});
    expect(pages).toBe(1);
    expect(texte).toContain('DIPLÔME OFFICIEL ZEPHAL DE FIN DE FORMATION');
    expect(texte).toContain(
      "l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ZEPHAL Trelmo Pro (v1.0.1).",
    );
    expect(texte).toContain('Parcours validé Intégralité des 5 modules métier');
  });

  it('pas de certificat pour un module sous le seuil ou sans référence', () => {
    expect(titreCertificat('A', 'M', { ...SUIVI, note: 12 }, MAINTENANT)).toBeNull();
    expect(titreCertificat('A', 'M', { ...SUIVI, reference: undefined }, MAINTENANT)).toBeNull();
    expect(titreCertificat('A', 'M', undefined, MAINTENANT)).toBeNull();
  });
});
