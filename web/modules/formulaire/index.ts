// The record form as pure functions: presentation, layout, values, drafts and checks.
export { estMontantPresentation, largeurEm, libelleCourtChamp, presentationChamp } from './presentation';
export type { PresentationChamp } from './presentation';
export { colonnesTelephone } from './colonnes-telephone';
export type { ColonneTelephone } from './colonnes-telephone';
export { grilleChamps, modeGrille } from './grille';
export type { GenreGrille, ModeGrille, PlaceChamp } from './grille';
export { messageNegatif, messageObligatoire, validerCreationRapide, validerFormulaire, valeurVide } from './validation';
export { cleBrouillon, ecrireBrouillon, lireBrouillon, supprimerBrouillon } from './brouillons';
export {
  CHAMPS_PREMIERS_CREATION_RAPIDE,
  champsCreationRapide,
  estChampNombre,
  ficheAEnregistrer,
  valeursFicheExistante,
  valeursNouvelleFiche,
  versionDeBase,
} from './valeurs-formulaire';
