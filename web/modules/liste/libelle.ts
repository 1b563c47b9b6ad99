// The text by which a record is named in reference fields, action menus and
// confirmations.
import { texteSur } from '../../core/catalogue/typage';
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';

const CLE_IDENTIFIANTE = /^(numero|reference|code)/;

function texteNettoye(valeur: unknown): string {
  return texteSur(valeur).trim();
}

/**
 * The record's `designation`; else the value of the first field, in definition
 * order, whose key starts with "numero", "reference" or "code"; else its `id`.
 * Values are trimmed and an empty value does not count.
 */
export function libelleFiche(module: Pick<DefinitionModule, 'champs'>, fiche: ValeursFiche): string {
  const designation = texteNettoye(fiche.designation);
  if (designation !== '') return designation;
  for (const champ of module.champs) {
    if (!CLE_IDENTIFIANTE.test(champ.cle)) continue;
    const valeur = texteNettoye(fiche[champ.cle]);
    if (valeur !== '') return valeur;
  }
  return texteNettoye(fiche.id);
}
