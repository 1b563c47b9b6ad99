// Taking in a durable copy that the other window moved ahead. The plan is read
// first and writes nothing; when this window also holds changes the copy lacks,
// the user sees what would change and confirms before it is applied. Applying
// is one transaction over every store and the outbox: the copy's winning records
// come in, this window's unsent writes they replace leave the outbox (else the
// older value would be sent over them), and the rest follows the copy's revision.
import type { BaseLocale } from '../db/base-locale';
import { CLES_META, cleTombstone } from '../db/fiche';
import { MAGASINS_DONNEES } from '../db/schema';
import { CATALOGUE_MODULES } from '../catalogue';
import { invoquerHote } from '../hote';
import { lireMagasinCopie, repartirApres } from './emetteur';
import { sansEnvoi } from './envois';
import { planifierMagasin, sansRisque, type CleEnregistrement, type ResumeRattrapage } from './plan-rattrapage';

type Invoquer = typeof invoquerHote;

export interface PlanRattrapage extends ResumeRattrapage {
  revisionCopie: number;
  /** This window holds writes the copy lacks: both sides moved on. */
  deuxCotes: boolean;
  /** The module tables on each side, for the comparison shown to the user. */
  tablesCopie: Record<string, Record<string, unknown>[]>;
  tablesIci: Record<string, Record<string, unknown>[]>;
  /** Per store: records to store, keys to remove, records to send again. */
  parMagasin: Record<
    string,
    { prises: Record<string, unknown>[]; suppressions: string[]; renvois: Record<string, unknown>[] }
  >;
}

/** Asked before applying when both sides moved on and something of this window would change. */
export function confirmationNecessaire(plan: PlanRattrapage): boolean {
  return plan.deuxCotes && !sansRisque(plan);
}

async function clesEnAttente(base: BaseLocale): Promise<Map<string, Set<string>>> {
  const parMagasin = new Map<string, Set<string>>();
  await base.envois.each((e) => {
    if (!parMagasin.has(e.magasin)) parMagasin.set(e.magasin, new Set());
    parMagasin.get(e.magasin)!.add(e.cle);
  });
  return parMagasin;
}

export async function preparerRattrapage(
  base: BaseLocale,
  revisionCopie: number,
  invoquer: Invoquer = invoquerHote,
): Promise<PlanRattrapage> {
  const enAttente = await clesEnAttente(base);
  const distantsParMagasin = new Map<string, Record<string, unknown>[]>();
  for (const magasin of MAGASINS_DONNEES) distantsParMagasin.set(magasin, await lireMagasinCopie(magasin, invoquer));
  const tombes = distantsParMagasin.get('meta')?.find((m) => m.cle === CLES_META.TOMBSTONES)?.valeur;
  const supprimes = new Set(
    Array.isArray(tombes) ? tombes.map((t) => cleTombstone(t as { table: unknown; id: unknown })) : [],
  );
  const modules = new Set(CATALOGUE_MODULES.map((m) => m.table));

  const plan: PlanRattrapage = {
    revisionCopie,
    deuxCotes: (await base.envois.count()) > 0,
    ajouts: 0,
    remplacements: 0,
    suppressions: 0,
    ecrasees: [],
    gardees: [],
    tablesCopie: {},
    tablesIci: {},
    parMagasin: {},
  };
  for (const magasin of MAGASINS_DONNEES) {
    const table = base.table(magasin);
    const cleChemin = table.schema.primKey.keyPath as string;
    const distants = distantsParMagasin.get(magasin)!;
    const ici = (await table.toArray()) as Record<string, unknown>[];
    const parCle = new Map(ici.map((v) => [String(v[cleChemin]), v]));
    const clesCopie = new Set(distants.map((d) => String(d[cleChemin])));
    const p = planifierMagasin({
      distants,
      locaux: distants.map((d) => parCle.get(String(d[cleChemin]))),
      seulementIci: ici.filter((v) => !clesCopie.has(String(v[cleChemin]))),
      cleChemin,
      enAttente: enAttente.get(magasin) ?? new Set(),
      supprimesAilleurs: modules.has(magasin)
        ? new Set([...parCle.keys()].filter((cle) => supprimes.has(cleTombstone({ table: magasin, id: cle }))))
        : new Set(),
    });
    const cles = (liste: string[]): CleEnregistrement[] => liste.map((cle) => ({ magasin, cle }));
    plan.ajouts += p.ajouts;
    plan.remplacements += p.remplacements;
    plan.suppressions += p.suppressions.length;
    plan.ecrasees.push(...cles(p.ecrasees));
    plan.gardees.push(...cles(p.gardees));
    plan.parMagasin[magasin] = { prises: p.prises, suppressions: p.suppressions, renvois: p.renvois };
    if (modules.has(magasin)) {
      plan.tablesCopie[magasin] = distants;
      plan.tablesIci[magasin] = ici;
    }
  }
  return plan;
}

/** The keys of this window's changes the plan replaces: a plan read again must name the same ones. */
export function signatureEcrasees(plan: ResumeRattrapage): string {
  return plan.ecrasees
    .map((e) => `${e.magasin}\u0000${e.cle}`)
    .sort()
    .join('\u0001');
}

export async function appliquerRattrapage(base: BaseLocale, plan: PlanRattrapage): Promise<void> {
  const magasins = Object.keys(plan.parMagasin);
  const ecrasees = new Set(plan.ecrasees.map((e) => `${e.magasin}\u0000${e.cle}`));
  await sansEnvoi(() =>
    base.transaction('rw', [...magasins, 'envois'], async () => {
      for (const magasin of magasins) {
        const { prises, suppressions } = plan.parMagasin[magasin];
        if (prises.length > 0) await base.table(magasin).bulkPut(prises);
        if (suppressions.length > 0) await base.table(magasin).bulkDelete(suppressions);
      }
      if (ecrasees.size > 0) await base.envois.filter((e) => ecrasees.has(`${e.magasin}\u0000${e.cle}`)).delete();
    }),
  );
  await repartirApres(base, plan.revisionCopie);
  // Records the copy lost go to it again, through the outbox, after the copy's revision.
  const renvois = magasins.filter((m) => plan.parMagasin[m].renvois.length > 0);
  if (renvois.length > 0) {
    await base.transaction('rw', renvois, async () => {
      for (const magasin of renvois) await base.table(magasin).bulkPut(plan.parMagasin[magasin].renvois);
    });
  }
}

/** Reads the plan and applies it at once: for a copy simply ahead, where nothing needs asking. */
export async function rattraperCopie(
  base: BaseLocale,
  invoquer: Invoquer,
  revisionCopie: number,
): Promise<PlanRattrapage> {
  const plan = await preparerRattrapage(base, revisionCopie, invoquer);
  if (!confirmationNecessaire(plan)) await appliquerRattrapage(base, plan);
  return plan;
}
