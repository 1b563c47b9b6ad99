// Values with which the record form and the quick-creation dialog open, and
// the record that a save writes.
import { calculerChamps, valeurInitiale } from '../../core/catalogue/champs';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { valeurVide } from './validation';

/** A new record's values: the draft, with the default of every field it leaves missing or empty. */
export function valeursNouvelleFiche(
  module: Pick<DefinitionModule, 'champs'>,
  brouillon: ValeursFiche = {},
  maintenant: Date = new Date(),
): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) {
    const brouillee = brouillon[champ.cle];
    valeurs[champ.cle] = valeurVide(brouillee) ? valeurInitiale(champ, maintenant) : brouillee;
  }
  return calculerChamps(module as DefinitionModule, valeurs);
}

/** An existing record's values: each field's value (empty text when missing), plus its `id`. */
export function valeursFicheExistante(module: Pick<DefinitionModule, 'champs'>, fiche: ValeursFiche): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) {
    const valeur = fiche[champ.cle];
    valeurs[champ.cle] = valeur === undefined || valeur === null ? '' : valeur;
  }
  valeurs.id = fiche.id;
  return valeurs;
}

/** The version a modification is based on: the record's, 1 when missing. */
export function versionDeBase(fiche: ValeursFiche): number {
  const version = Number(fiche.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? version : 1;
}

/** What a save writes: the computed values, never an example, with the edited id for a modification. */
export function ficheAEnregistrer(
  module: Pick<DefinitionModule, 'champs'>,
  valeurs: ValeursFiche,
  idEdite?: string,
): ValeursFiche {
  const fiche: ValeursFiche = { ...calculerChamps(module as DefinitionModule, valeurs), est_exemple: false };
  if (idEdite !== undefined) fiche.id = idEdite;
  else delete fiche.id;
  return fiche;
}

/** Most fields the quick-creation dialog shows before the required ones. */
export const CHAMPS_PREMIERS_CREATION_RAPIDE = 6;

/**
 * Fields of the quick-creation dialog: the first six that are neither computed
 * nor notes, then every other required field of the module, so that a record
 * can be completed in the dialog itself.
 */
export function champsCreationRapide(module: Pick<DefinitionModule, 'champs'>): DefinitionChamp[] {
  const saisissables = module.champs.filter((c) => c.type !== 'calcule' && c.type !== 'textarea');
  const premiers = saisissables.slice(0, CHAMPS_PREMIERS_CREATION_RAPIDE);
  const requis = saisissables.slice(CHAMPS_PREMIERS_CREATION_RAPIDE).filter((c) => c.obligatoire === true);
  return [...premiers, ...requis];
}

/** The value a change of field stores: numbers typed in number inputs, text otherwise. */
export function estChampNombre(champ: Pick<DefinitionChamp, 'type'>): boolean {
  return champ.type === 'entier' || champ.type === 'montant';
}
