// Runs in chromium for documents-pdf.mesure.ts: times PDF documents rendered by
// the application's PDF worker, and the longest freeze of the interface thread
// while each is made.
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import { dispositionParDefaut } from '../documents/disposition-tableau';
import type { Orientation } from '../documents/orientation';
import { brancherMoteurPdf } from '../app/moteur-pdf';
import { genererPdfBase64, moteurPdfPrechauffe, prechaufferMoteurPdf } from '../documents/pdf-client';
import { genererTitreBase64 } from '../training/titre-export';
import { chargerImagesEditeur } from '../training/images-editeur';
import type { Titre } from '../training/titre';
import { construireDefinition } from '../documents/pdf-definition';
import { chargerMoteurPdf, rendreBase64 } from '../documents/pdf-moteur';
import { definitionTitre } from '../training/titre-pdf';
import { requeteFiche, requeteListe, type RequeteDocument } from '../documents/requete-document';

brancherMoteurPdf();

export interface Mesure {
  duree: number;
  /** Longest gap between two ticks of a 4 ms timer on the interface thread. */
  blocageMax: number;
  octets: number;
  pages: number;
}

const module1 = moduleParId('module1')!;
const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };

function fiches(nombre: number) {
  return Array.from({ length: nombre }, (_, i) =>
    calculerChamps(module1, {
      ...module1.exemples[i % 3],
      id: `f-${i}`,
      code_voyage: `VIZ-2026-${String(i).padStart(4, '0')}`,
    }),
  );
}

const TITRE: Titre = {
  genre: 'certificat',
  reference: 'CERT-VIZ-MODULE1-7879',
  apprenant: 'Awa Traoré',
  dateReussite: '01/12/2026',
  dateDelivrance: '01/12/2026',
  moduleNom: 'Voyages et itinéraires',
  note: 16,
};

async function mesurer(requete: RequeteDocument): Promise<Mesure> {
  return mesurerRendu(() => genererPdfBase64(requete));
}

async function mesurerRendu(rendre: () => Promise<string>): Promise<Mesure> {
  let dernier = performance.now();
  let blocageMax = 0;
  const minuterie = setInterval(() => {
    const maintenant = performance.now();
    blocageMax = Math.max(blocageMax, maintenant - dernier);
    dernier = maintenant;
  }, 4);
  const debut = performance.now();
  const base64 = await rendre();
  const duree = performance.now() - debut;
  clearInterval(minuterie);
  const texte = atob(base64.slice(0, 200_000_000));
  return { duree, blocageMax, octets: texte.length, pages: (texte.match(/\/Type \/Page\b/g) ?? []).length };
}

const documents = {
  // As the title dialog's download: the maker's images (fetched once), then the rendering.
  titre: () => mesurerRendu(async () => genererTitreBase64(TITRE, await chargerImagesEditeur())),
  // Before: the certificate rendered on the interface thread, with its own copy of the engine.
  titreSurCeFil: () => mesurerRendu(async () => rendreBase64(definitionTitre(TITRE, await chargerImagesEditeur()))),
  fiche: (orientation: Orientation) => mesurer(requeteFiche(module1, fiches(1)[0], structure, orientation)),
  liste: (nombre: number, orientation: Orientation) =>
    mesurer(
      requeteListe(
        module1,
        fiches(nombre),
        structure,
        orientation,
        dispositionParDefaut(),
        'État — Voyages et itinéraires',
      ),
    ),
};

/**
 * As a screen that exports PDFs opens: the engine warms up in the worker once the page is idle.
 * Resolves with the time from the opening until the worker is ready.
 */
async function ouvrirEcran(): Promise<number> {
  const debut = performance.now();
  prechaufferMoteurPdf();
  await moteurPdfPrechauffe();
  return performance.now() - debut;
}

/** Where the first document's time goes, on this thread: engine load, first layout, a later one. */
async function phases() {
  const definition = construireDefinition(requeteFiche(module1, fiches(1)[0], structure, 'portrait'));
  const t0 = performance.now();
  await chargerMoteurPdf();
  const t1 = performance.now();
  await rendreBase64(definition);
  const t2 = performance.now();
  await rendreBase64(definition);
  const t3 = performance.now();
  return { chargement: t1 - t0, premierRendu: t2 - t1, rendu: t3 - t2 };
}

const mesures = { ...documents, phases, ouvrirEcran };
(window as unknown as { __mesures: typeof mesures }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
