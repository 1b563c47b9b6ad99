// Computed fields and initial values of a module's records.
import { dateDuJour } from '../dates/dates';
import { convertirMontant, lireMontantDevise } from '../devises/montant-devise';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from './types';

/**
 * Sets every computed field from the values at that point, going through the
 * fields in order. No formula reads another computed field, so one pass gives
 * the final values. Returns a new object; other keys are kept as they are.
 */
export function calculerChamps<T extends ValeursFiche>(module: DefinitionModule, valeurs: T): T {
  const resultat: ValeursFiche = { ...valeurs };
  const sansTaux = convertirMontantsEnDevise(module, resultat);
  for (const champ of module.champs) {
    if (champ.type !== 'calcule' || !champ.calcule) continue;
    // A total built on an amount that cannot be converted is unknown, not a smaller number.
    resultat[champ.cle] = sansTaux ? '' : champ.calcule(resultat);
  }
  return resultat as T;
}

/**
 * Sets every amount given in another currency to its conversion (rounded once), or "" while its rate
 * is missing; amounts in the organisation's currency are left as they are. True when one has no rate.
 */
function convertirMontantsEnDevise(module: DefinitionModule, valeurs: ValeursFiche): boolean {
  let sansTaux = false;
  for (const champ of module.champs) {
    if (champ.type !== 'montant') continue;
    const enDevise = lireMontantDevise(valeurs, champ.cle);
    if (!enDevise) continue;
    if (enDevise.origine === '') {
      valeurs[champ.cle] = '';
      continue;
    }
    const converti = enDevise.taux === null ? null : convertirMontant(enDevise.origine, enDevise.taux);
    valeurs[champ.cle] = converti ?? '';
    if (converti === null) sansTaux = true;
  }
  return sansTaux;
}

/** "{prefixe}-{année}-{last four digits of the time in ms}", for example "VIZ-2026-3817". Not checked for uniqueness. */
export function genererCode(prefixe: string, maintenant: Date = new Date()): string {
  return `${prefixe}-${maintenant.getFullYear()}-${String(maintenant.getTime()).padStart(4, '0').slice(-4)}`;
}

/** The value of a field's `auto` generator, or undefined when it has none. */
export function valeurAuto(champ: DefinitionChamp, maintenant: Date = new Date()): string | undefined {
  switch (champ.auto?.genre) {
    case 'code':
      return genererCode(champ.auto.prefixe, maintenant);
    case 'date_du_jour':
      return dateDuJour(maintenant);
    default:
      return undefined;
  }
}

/**
 * Default value of a field in a new record: its generator; else today for a
 * required date (an optional date stays empty: today would be saved as if the
 * user had typed it); else the first option of a choice; else the empty text.
 */
export function valeurInitiale(champ: DefinitionChamp, maintenant: Date = new Date()): string {
  const auto = valeurAuto(champ, maintenant);
  if (auto !== undefined) return auto;
  if (champ.type === 'date') return champ.obligatoire ? dateDuJour(maintenant) : '';
  if ((champ.type === 'select' || champ.type === 'statut') && champ.options && champ.options.length > 0) {
    return champ.initiale ?? champ.options[0];
  }
  return '';
}

/** The values of a new record of the module, computed fields included. */
export function valeursInitiales(module: DefinitionModule, maintenant: Date = new Date()): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) valeurs[champ.cle] = valeurInitiale(champ, maintenant);
  return calculerChamps(module, valeurs);
}
