// Status fields: which field is the module's status and the colour of a status badge.
import { texteSur } from '../../core/catalogue/typage';
import type { DefinitionChamp, DefinitionModule } from '../../core/catalogue/types';

export type CouleurStatut = 'vert' | 'orange' | 'rouge' | 'gris';

const REGLES: ReadonlyArray<readonly [readonly string[], CouleurStatut]> = [
  [['pay', 'valid', 'term', 'actif', 'service', 'confirm'], 'vert'],
  [['attent', 'cours', 'bas', 'planif', 'garage', 'suivi'], 'orange'],
  [['annul', 'rejet', 'retard', 'suspend'], 'rouge'],
  [['archiv'], 'gris'],
];

/** Badge class of a status text, first rule that applies; null for the default blue. */
export function couleurStatut(statut: unknown): CouleurStatut | null {
  const texte = texteSur(statut).toLowerCase();
  for (const [morceaux, couleur] of REGLES) if (morceaux.some((m) => texte.includes(m))) return couleur;
  return null;
}

/** The CSS class of a status badge: the colour above, "bleu" when none applies. */
export function classeBadgeStatut(statut: unknown): string {
  return `zephal-badge ${couleurStatut(statut) ?? 'bleu'}`;
}

/** The module's status field (the first field of type "statut"), if any. */
export function champStatut(module: Pick<DefinitionModule, 'champs'>): DefinitionChamp | undefined {
  return module.champs.find((champ) => champ.type === 'statut');
}
