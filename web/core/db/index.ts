// The local database and record model.
export { BaseLocale, obtenirBaseLocale, messageErreurBase } from './base-locale';
export type { LigneCleValeur, LigneIdentifiee, OptionsBaseLocale } from './base-locale';
export { enregistrerFiche, supprimerFiches } from './fiches';
export { genererExemples, effacerExemples, idExemple } from './exemples';
export { lireTombstones, fusionnerTombstones, appliquerTombstones } from './tombstones';
export {
  CHAMPS_SYSTEME,
  CLES_META,
  CLES_PARAMETRES,
  TOMBSTONES_MAX,
  champsMetier,
  cleTombstone,
  estChampSysteme,
  fusionnerListesTombstones,
} from './fiche';
export type { ChampSysteme, ChampsSysteme, Fiche, Tombstone } from './fiche';
export { NOM_BASE, SCHEMA_BASE, VERSION_SCHEMA, declarationTableModule, nomBaseDepuisPaquet } from './schema';
export { maintenantIso } from './horloge';
