// The sentences of the other window's changes, before they are taken in.
import type { DefinitionModule } from '../../core/catalogue/types';
import type { CleEnregistrement } from '../../core/copie/plan-rattrapage';
import type { PlanRattrapage } from '../../core/copie/rattrapage';

const nombre = (n: number, un: string, plusieurs: string) => `${n.toLocaleString('fr-FR')} ${n > 1 ? plusieurs : un}`;

export function lignesRattrapage(
  plan: Pick<PlanRattrapage, 'ajouts' | 'remplacements' | 'suppressions' | 'ecrasees' | 'gardees'>,
): string[] {
  const lignes = [
    `À reprendre de la copie : ${nombre(plan.ajouts, 'enregistrement nouveau', 'enregistrements nouveaux')}, ${nombre(plan.remplacements, 'version plus récente', 'versions plus récentes')}, ${nombre(plan.suppressions, 'suppression', 'suppressions')}.`,
  ];
  if (plan.gardees.length > 0)
    lignes.push(
      `Modifications de cette fenêtre gardées et copiées ensuite (plus récentes ou égales) : ${plan.gardees.length.toLocaleString('fr-FR')}.`,
    );
  if (plan.ecrasees.length > 0)
    lignes.push(
      `Modifications de cette fenêtre pas encore copiées et remplacées par une version plus récente : ${plan.ecrasees.length.toLocaleString('fr-FR')}.`,
    );
  return lignes;
}

/** "Module : first column" of a record this window holds, its key when it has no such value. */
export function nomEnregistrement(
  plan: Pick<PlanRattrapage, 'tablesIci'>,
  e: CleEnregistrement,
  catalogue: readonly Pick<DefinitionModule, 'table' | 'nom' | 'colonnes'>[],
): string {
  const module = catalogue.find((m) => m.table === e.magasin);
  if (!module) return `${e.magasin} : ${e.cle}`;
  const fiche = plan.tablesIci[e.magasin]?.find((f) => String(f.id) === e.cle);
  const valeur = fiche?.[module.colonnes[0]];
  return `${module.nom} : ${typeof valeur === 'string' && valeur.trim() ? valeur : e.cle}`;
}
