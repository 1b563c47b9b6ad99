// The module list as pure functions: search, filter, sort, labels, status colours and counts.
export { libelleFiche } from './libelle';
export { champStatut, classeBadgeStatut, couleurStatut } from './statut';
export type { CouleurStatut } from './statut';
export { estChampMontant } from '../../documents/valeurs-document';
export { FILTRE_TOUS, filtrerFiches, normaliserRecherche, texteRechercheFiche } from './recherche';
export type { CriteresFiltre } from './recherche';
export { COLLATEUR_FR, basculerTri, cleTriDate, genreTri, ordonnerParModification, trierFiches } from './tri';
export type { EtatTri, GenreTri } from './tri';
export { baseIndicateurs, listeVisible, seulementExemples, texteCompte } from './liste-visible';
export type { CriteresListe } from './liste-visible';
export { MEMOIRE_VUES_PAGE, creerMemoireVues, vueInitiale } from './memoire-vues';
export type { MemoireVue, MemoireVues } from './memoire-vues';
export {
  SEPARATEUR_REFERENCE,
  descriptionFiche,
  indexReferences,
  indexesReferencesModule,
  sousTitreLigne,
  suggestionsReference,
  texteReference,
} from './references';
export type { SuggestionReference } from './references';
