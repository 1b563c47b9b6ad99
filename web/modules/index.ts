// The module catalogue and what is computed from it.
export * from './types';
export {
  CATALOGUE_MODULES,
  TABLES_MODULES,
  champParCle,
  estIdModule,
  estTableModule,
  moduleParId,
  moduleParTable,
} from './catalogue';
export { calculerChamps, genererCode, valeurAuto, valeurInitiale, valeursInitiales } from './champs';
export {
  STATUT_EXCLU_DES_TOTAUX,
  estEntree,
  evaluerIndicateurs,
  nombreAvecStatut,
  nombreTotal,
  soldeMouvements,
  sommeHorsAnnulees,
  sommeMouvements,
  texteIndicateur,
} from './indicateurs';
export type { ValeurIndicateur } from './indicateurs';
export { ecartPositif, nombreOuZero, produitPositif, resteSurProduit } from './valeurs';
