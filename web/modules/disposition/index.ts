// Layout rules of forms and compact lists: pure functions of the field definitions.
export { POIDS_PROFIL, profilChamp } from './profils';
export type { ChampDisposable, ProfilChamp, ProfilLargeur } from './profils';
export {
  CHAMPS_MAX_PAR_LIGNE,
  DISPOSITION_PAR_DEFAUT_CREATION_RAPIDE,
  DISPOSITION_PAR_DEFAUT_FORMULAIRE,
  POURCENTAGE_MIN,
  disposerChamps,
  pourcentagesLigne,
} from './rangees';
export type { EntreeDisposition } from './rangees';
export {
  NOMBRE_COLONNES_COMPACTES,
  colonnesCompactes,
  estColonneMontant,
  libelleCourt,
  totauxCompacts,
} from './colonnes-compactes';
export type { AlignementColonne, ColonneCompacte, ModuleDisposable } from './colonnes-compactes';
export { ligneTelephone } from './ligne-telephone';
export type { LigneTelephone } from './ligne-telephone';
