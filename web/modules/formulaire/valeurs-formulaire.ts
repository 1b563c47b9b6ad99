// Values with which the record form and the quick-creation dialog open, and
// the record that a save writes.
import { calculerChamps, valeurInitiale } from '../../core/catalogue/champs';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import {
  clesAnnexes,
  cleDateTaux,
  cleDevise,
  cleDeviseRecue,
  cleOrigine,
  cleRecu,
  cleTaux,
  ecrireDecimal,
  estLigneDeChange,
  lireDecimal,
  lireMontantDevise,
  normaliserCodeDevise,
} from '../../core/devises';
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
    if (champ.type === 'montant') copierAnnexes(champ.cle, brouillon, valeurs);
  }
  return calculerChamps(module as DefinitionModule, valeurs);
}

/** An existing record's values: each field's value (empty text when missing), plus its `id`. */
export function valeursFicheExistante(module: Pick<DefinitionModule, 'champs'>, fiche: ValeursFiche): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) {
    const valeur = fiche[champ.cle];
    valeurs[champ.cle] = valeur === undefined || valeur === null ? '' : valeur;
    // The currency of an amount travels with it, when it has one.
    if (champ.type === 'montant') copierAnnexes(champ.cle, fiche, valeurs);
  }
  valeurs.id = fiche.id;
  return valeurs;
}

/** The currency fields beside an amount, when the source has them. */
function copierAnnexes(cle: string, source: ValeursFiche, cible: ValeursFiche): void {
  for (const annexe of clesAnnexes(cle))
    if (source[annexe] !== undefined && source[annexe] !== null) cible[annexe] = source[annexe];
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
  normaliserAnnexesDevise(module, fiche);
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

/**
 * A record keeps the currency fields of an amount only while it is given in another currency, with
 * its amount and rate written as canonical decimal text ("150.5", "655.957").
 */
function normaliserAnnexesDevise(module: Pick<DefinitionModule, 'champs'>, fiche: ValeursFiche): void {
  for (const champ of module.champs) {
    if (champ.type !== 'montant') continue;
    // What an exchange received stays only on an exchange line that names it.
    const recu = lireDecimal(fiche[cleRecu(champ.cle)]);
    if (!estLigneDeChange(fiche) || !recu || !normaliserCodeDevise(fiche[cleDeviseRecue(champ.cle)])) {
      delete fiche[cleRecu(champ.cle)];
      delete fiche[cleDeviseRecue(champ.cle)];
    } else {
      fiche[cleRecu(champ.cle)] = ecrireDecimal(recu);
      fiche[cleDeviseRecue(champ.cle)] = normaliserCodeDevise(fiche[cleDeviseRecue(champ.cle)]);
    }
    const enDevise = lireMontantDevise(fiche, champ.cle);
    if (!enDevise) {
      for (const annexe of [cleDevise(champ.cle), cleOrigine(champ.cle), cleTaux(champ.cle), cleDateTaux(champ.cle)])
        delete fiche[annexe];
      continue;
    }
    fiche[cleOrigine(champ.cle)] = enDevise.origine;
    if (enDevise.taux === null) {
      delete fiche[cleTaux(champ.cle)];
      delete fiche[cleDateTaux(champ.cle)];
    } else fiche[cleTaux(champ.cle)] = enDevise.taux;
  }
}
