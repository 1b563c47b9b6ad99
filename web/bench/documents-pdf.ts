// Runs in chromium for documents-pdf.mesure.ts: times PDF documents rendered by
// the application's PDF worker, and the longest freeze of the interface thread
// while each is made.
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import { dispositionParDefaut } from '../documents/disposition-tableau';
import type { Orientation } from '../documents/orientation';
import { genererPdfBase64 } from '../documents/pdf-export';
import { requeteFiche, requeteListe, type RequeteDocument } from '../documents/requete-document';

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
    calculerChamps(module1, { ...module1.exemples[i % 3], id: `f-${i}`, code_voyage: `VIZ-2026-${String(i).padStart(4, '0')}` }),
  );
}

async function mesurer(requete: RequeteDocument): Promise<Mesure> {
  let dernier = performance.now();
  let blocageMax = 0;
  const minuterie = setInterval(() => {
    const maintenant = performance.now();
    blocageMax = Math.max(blocageMax, maintenant - dernier);
    dernier = maintenant;
  }, 4);
  const debut = performance.now();
  const base64 = await genererPdfBase64(requete);
  const duree = performance.now() - debut;
  clearInterval(minuterie);
  const texte = atob(base64.slice(0, 200_000_000));
  return { duree, blocageMax, octets: texte.length, pages: (texte.match(/\/Type \/Page\b/g) ?? []).length };
}

const mesures = {
  fiche: (orientation: Orientation) => mesurer(requeteFiche(module1, fiches(1)[0], structure, orientation)),
  liste: (nombre: number, orientation: Orientation) =>
    mesurer(requeteListe(module1, fiches(nombre), structure, orientation, dispositionParDefaut(), 'État — Voyages et itinéraires')),
};

(window as unknown as { __mesures: typeof mesures }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
