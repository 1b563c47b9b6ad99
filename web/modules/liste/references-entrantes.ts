// Records of other modules that name the records about to be deleted: a reference
// field holds the label of the record it names, so a deletion would leave them
// pointing at nothing. The confirmation says how many, per module.
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { texteSur } from '../../core/catalogue/typage';
import { libelleFiche } from './libelle';

export interface ReferencesEntrantes {
  module: string;
  nombre: number;
}

/** Per module of the catalogue, the records whose reference field names one of `supprimees`; modules with none left out. */
export function compterReferencesEntrantes(
  cible: Pick<DefinitionModule, 'champs' | 'table'>,
  supprimees: readonly ValeursFiche[],
  catalogue: readonly Pick<DefinitionModule, 'nom' | 'champs' | 'table'>[],
  tables: Readonly<Record<string, readonly ValeursFiche[]>>,
): ReferencesEntrantes[] {
  const libelles = new Set(supprimees.map((f) => libelleFiche(cible, f)).filter((l) => l !== ''));
  if (libelles.size === 0) return [];
  const ids = new Set(supprimees.map((f) => texteSur(f.id)));
  const resultat: ReferencesEntrantes[] = [];
  for (const module of catalogue) {
    const champs = module.champs.filter((c) => c.type === 'reference' && c.reference === cible.table);
    if (champs.length === 0) continue;
    const nombre = (tables[module.table] ?? []).filter(
      (f) =>
        !(module.table === cible.table && ids.has(texteSur(f.id))) &&
        champs.some((c) => libelles.has(texteSur(f[c.cle]).trim())),
    ).length;
    if (nombre > 0) resultat.push({ module: module.nom, nombre });
  }
  return resultat;
}

/** "3 fiche(s) de « Dossiers visa », 1 fiche(s) de « Vols »". */
export function texteReferencesEntrantes(references: readonly ReferencesEntrantes[]): string {
  return references.map((r) => `${r.nombre} fiche(s) de « ${r.module} »`).join(', ');
}
