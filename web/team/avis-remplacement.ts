// The notice a user gets when another side's save replaced a value he had saved: on a phone after
// the main device kept its own value, on the main device after a collaborator kept his.
import { moduleParTable } from '../core/catalogue';
import { designationFiche } from '../core/catalogue/designation';
import { groupesDeTable } from '../core/db/fusion-champs';

/** Notices kept on screen at once. */
export const AVIS_MAX = 5;

/**
 * "« Label », « Label »": an amount's currency fields are said once, as the amount. The spaces inside
 * the quotes do not break, so a narrow phone never starts a line with « or ».
 */
function libelles(table: string, cles: readonly string[]): string {
  const module = moduleParTable(table);
  const groupe = groupesDeTable(table);
  const noms = new Set(cles.map((k) => module?.champs.find((c) => c.cle === groupe(k))?.libelle ?? groupe(k)));
  return [...noms].map((n) => `«\u00a0${n}\u00a0»`).join(', ');
}

/** `auteur` names who replaced the value, when known. */
export function avisRemplacement(
  table: string,
  cles: readonly string[],
  fiche: Record<string, unknown>,
  auteur?: string,
): string {
  const module = moduleParTable(table);
  const designation = module ? designationFiche(module, fiche) : 'la fiche';
  const par = auteur ? auteur : 'une autre modification';
  return `Votre saisie a été remplacée par ${par} : ${libelles(table, cles)} (${designation}).`;
}
