// What a reference points at. A reference field stores the code of a record of another module
// ("VIZ-2026-6883"); a bare code tells the reader nothing, so suggestions, list cells and phone rows
// show it with the record's description ("VIZ-2026-6883 · Paris et Lyon, France"). The stored value
// stays the code, which is what other records, imports and exports match on.
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { libelleFiche } from './libelle';

export const SEPARATEUR_REFERENCE = ' · ';

const texte = (valeur: unknown) => (valeur === undefined || valeur === null ? '' : String(valeur).trim());

/** The record's description: its second list column (the trip's destination), else "". */
export function descriptionFiche(module: Pick<DefinitionModule, 'colonnes'>, fiche: ValeursFiche): string {
  const cle = module.colonnes[1];
  return cle === undefined ? '' : texte(fiche[cle]);
}

export interface SuggestionReference {
  /** What the field stores: the record's label (its code). */
  readonly valeur: string;
  /** What the record is, shown beside the code. */
  readonly description: string;
}

/** Suggestions of a reference field: each label once, with its record's description. */
export function suggestionsReference(
  module: Pick<DefinitionModule, 'champs' | 'colonnes'>,
  fiches: readonly ValeursFiche[],
): SuggestionReference[] {
  const vues = new Map<string, SuggestionReference>();
  for (const fiche of fiches) {
    const valeur = libelleFiche(module, fiche);
    if (valeur !== '' && !vues.has(valeur)) vues.set(valeur, { valeur, description: descriptionFiche(module, fiche) });
  }
  return [...vues.values()];
}

/** Descriptions by code, to resolve stored references quickly in long lists. */
export function indexReferences(
  module: Pick<DefinitionModule, 'champs' | 'colonnes'>,
  fiches: readonly ValeursFiche[],
): ReadonlyMap<string, string> {
  return new Map(suggestionsReference(module, fiches).map((s) => [s.valeur, s.description]));
}

/** "{code} · {description}" when the code names a known record with a description, else the value as stored. */
export function texteReference(valeur: unknown, index: ReadonlyMap<string, string> | undefined): string {
  const code = texte(valeur);
  const description = code === '' ? '' : (index?.get(code) ?? '');
  return description === '' ? code : `${code}${SEPARATEUR_REFERENCE}${description}`;
}

/** For each reference field of the module, the index of the records it names (by field key). */
export function indexesReferencesModule(
  module: Pick<DefinitionModule, 'champs'>,
  references: Readonly<Record<string, readonly ValeursFiche[]>>,
  moduleParTable: (table: string) => Pick<DefinitionModule, 'champs' | 'colonnes'> | undefined,
): Record<string, ReadonlyMap<string, string>> {
  const indexes: Record<string, ReadonlyMap<string, string>> = {};
  for (const champ of module.champs) {
    if (champ.type !== 'reference' || !champ.reference) continue;
    const cible = moduleParTable(champ.reference);
    if (cible) indexes[champ.cle] = indexReferences(cible, references[champ.reference] ?? []);
  }
  return indexes;
}

/**
 * A phone row's second line, so that rows with like codes can be told apart: the first text or
 * choice column that the compact columns leave out, and what the record's reference points at.
 */
export function sousTitreLigne(
  module: Pick<DefinitionModule, 'champs' | 'colonnes'>,
  fiche: ValeursFiche,
  colonnesAffichees: readonly string[],
  indexes: Readonly<Record<string, ReadonlyMap<string, string>>>,
): string {
  const parties: string[] = [];
  const champ = (cle: string) => module.champs.find((c) => c.cle === cle);
  const libre = module.colonnes.find((cle) => {
    const type = champ(cle)?.type;
    return !colonnesAffichees.includes(cle) && (type === 'texte' || type === 'select') && texte(fiche[cle]) !== '';
  });
  if (libre !== undefined) parties.push(texte(fiche[libre]));
  const reference = module.champs.find((c) => c.type === 'reference' && !colonnesAffichees.includes(c.cle));
  if (reference) {
    const code = texte(fiche[reference.cle]);
    const description = indexes[reference.cle]?.get(code) ?? '';
    if (description !== '' || code !== '') parties.push(description !== '' ? description : code);
  }
  return parties.join(SEPARATEUR_REFERENCE);
}
