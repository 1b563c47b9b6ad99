// Status fields: which field is the module's status and the colour of a status badge.
import type { DefinitionChamp, DefinitionModule } from '../../core/catalogue/types';
import { couleurStatut } from '../../core/catalogue/statuts';

export { couleurStatut, type CouleurStatut } from '../../core/catalogue/statuts';

/** The CSS class of a status badge: the colour above, "bleu" when none applies. */
export function classeBadgeStatut(statut: unknown): string {
  return `zephal-badge ${couleurStatut(statut) ?? 'bleu'}`;
}

/** The module's status field (the first field of type "statut"), if any. */
export function champStatut(module: Pick<DefinitionModule, 'champs'>): DefinitionChamp | undefined {
  return module.champs.find((champ) => champ.type === 'statut');
}
