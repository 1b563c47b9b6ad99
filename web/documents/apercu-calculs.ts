// The A4 preview's arithmetic: sheet sizes, pagination and zoom.
import type { Orientation } from './orientation';

export type ModeZoom = 'width' | 'page' | 'manual';

/** A4 at 96 CSS pixels per inch. */
export const FEUILLE_A4_PX: Readonly<Record<Orientation, { largeur: number; hauteur: number }>> = {
  portrait: { largeur: 794, hauteur: 1123 },
  landscape: { largeur: 1123, hauteur: 794 },
};

export const LIGNES_PAR_PAGE: Readonly<Record<Orientation, number>> = { portrait: 16, landscape: 10 };

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const PAS_ZOOM = 0.12;
/** A fitted zoom is replaced only past this difference, so that scrollbars appearing do not make it swing. */
const TOLERANCE_AJUSTEMENT = 0.004;
const MARGE_SCENE_PX = 20;
const SCENE_MIN_PX = 240;

const arrondir = (x: number, decimales: number) => Math.round(x * 10 ** decimales) / 10 ** decimales;
const bornerZoom = (z: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));

export function nombrePages(lignes: number, orientation: Orientation): number {
  return Math.max(1, Math.ceil(lignes / LIGNES_PAR_PAGE[orientation]));
}

/** Index of the first row and of the row after the last on a page. */
export function lignesDeLaPage(page: number, lignes: number, orientation: Orientation): [number, number] {
  const r = LIGNES_PAR_PAGE[orientation];
  return [page * r, Math.min(lignes, (page + 1) * r)];
}

export function bornerPage(page: number, pages: number): number {
  return Math.min(Math.max(0, page), Math.max(0, pages - 1));
}

export interface MesuresScene {
  largeurScene: number;
  hauteurScene: number;
  largeurFeuille: number;
  /** Height of the drawn content; the sheet is at least A4 high. */
  hauteurContenu: number;
  hauteurA4: number;
}

/** The zoom of a fitting mode; "manual" and differences within the tolerance keep the current zoom. */
export function zoomAjuste(mode: ModeZoom, zoomActuel: number, m: MesuresScene): number {
  if (mode === 'manual') return zoomActuel;
  const largeurDispo = Math.max(SCENE_MIN_PX, m.largeurScene - MARGE_SCENE_PX);
  const hauteurDispo = Math.max(SCENE_MIN_PX, m.hauteurScene - MARGE_SCENE_PX);
  const hauteurFeuille = Math.max(m.hauteurA4, m.hauteurContenu);
  const rapport =
    mode === 'width'
      ? largeurDispo / m.largeurFeuille
      : Math.min(largeurDispo / m.largeurFeuille, hauteurDispo / hauteurFeuille);
  const zoom = bornerZoom(Math.min(1, arrondir(rapport, 4)));
  return Math.abs(zoom - zoomActuel) > TOLERANCE_AJUSTEMENT ? zoom : zoomActuel;
}

export const zoomPlus = (z: number) => bornerZoom(arrondir(z + PAS_ZOOM, 3));
export const zoomMoins = (z: number) => bornerZoom(arrondir(z - PAS_ZOOM, 3));

export const pourcentageZoom = (z: number) => `${Math.round(z * 100)} %`;
