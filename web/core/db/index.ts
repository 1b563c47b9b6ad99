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
export {
  NOM_BASE,
  SCHEMA_BASE,
  STORES_AJOUTES,
  VERSION_SCHEMA,
  VERSION_SCHEMA_COURANTE,
  declarationTableModule,
  nomBaseDepuisPaquet,
} from './schema';
export { maintenantIso } from './horloge';
export { cleBaseSync, fixerBase, lireBasesTable, oublierBases } from './bases-sync';
