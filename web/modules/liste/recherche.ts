// Search and status filter of the module list. A search looks at every value of
// a record, system fields included, without regard to accents or case.
import { texteSur } from '../../core/catalogue/typage';
import type { ValeursFiche } from '../../core/catalogue/types';

const MARQUES_COMBINANTES = /[\u0300-\u036f]/g;

/** Canonical decomposition, combining marks removed, lower case, trimmed. */
export function normaliserRecherche(texte: string): string {
  return texte.normalize('NFD').replace(MARQUES_COMBINANTES, '').toLowerCase().trim();
}

function texteValeur(valeur: unknown): string {
  return texteSur(valeur);
}

// Records are never changed in place (every load gives new objects), so the
// normalised text of a record can be kept for as long as the record lives.
const textesNormalises = new WeakMap<object, string>();

/** Every value of the record joined by single spaces, normalised like the search text. */
export function texteRechercheFiche(fiche: ValeursFiche): string {
  let texte = textesNormalises.get(fiche);
  if (texte === undefined) {
    texte = normaliserRecherche(Object.values(fiche).map(texteValeur).join(' '));
    textesNormalises.set(fiche, texte);
  }
  return texte;
}

/** Filter value that keeps every status. */
export const FILTRE_TOUS = 'TOUS';

export interface CriteresFiltre {
  recherche: string;
  filtreStatut: string;
  /** Key of the module's status field, when it has one. */
  cleStatut?: string;
}

/** The records that pass the status filter and contain the search text, in their order. */
export function filtrerFiches<T extends ValeursFiche>(fiches: readonly T[], criteres: CriteresFiltre): T[] {
  const recherche = normaliserRecherche(criteres.recherche);
  const { cleStatut, filtreStatut } = criteres;
  const filtrerStatut = cleStatut !== undefined && filtreStatut !== FILTRE_TOUS;
  if (!filtrerStatut && recherche === '') return [...fiches];
  return fiches.filter(
    (fiche) =>
      (!filtrerStatut || texteValeur(fiche[cleStatut]) === filtreStatut) &&
      (recherche === '' || texteRechercheFiche(fiche).includes(recherche)),
  );
}
