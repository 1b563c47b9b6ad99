// Field-level three-way merge of two versions of one record against the
// version both started from. A field changed on one side only is taken from
// that side; a field changed on both sides to different values is a conflict
// for the user. An amount and its currency fields form one group: taking the
// amount of one side with the currency of the other would invent a value
// nobody typed. Pure: no database here.
import { moduleParTable } from '../catalogue';
import { estChampSysteme } from './fiche';
import { clesAnnexes } from '../devises/montant-devise';

export type Cote = 'local' | 'distant';

/** A group of fields merged as one: its name (the amount's key, or the field's own) and its keys. */
export interface GroupeChamps {
  groupe: string;
  cles: string[];
}

export interface ResultatFusion {
  /** Business fields merged; a group in conflict holds the local side's values until the user chooses. */
  valeurs: Record<string, unknown>;
  /** Groups changed on both sides to different values, in the local record's order. */
  conflits: GroupeChamps[];
  /** Groups taken from the distant side (changed there only). */
  prisDistant: string[];
  /** Groups changed on the local side only. */
  gardesLocal: string[];
}

type Fiche = Readonly<Record<string, unknown>>;

/** Maps a key to its group: `{cle}_devise`, `_origine`, `_taux`, `_taux_date`, `_recu`, `_recu_devise` go with `cle`. */
export function groupesMontants(clesMontant: readonly string[]): (cle: string) => string {
  const parAnnexe = new Map<string, string>();
  for (const cle of clesMontant) for (const annexe of clesAnnexes(cle)) parAnnexe.set(annexe, cle);
  return (cle) => parAnnexe.get(cle) ?? cle;
}

/** The groups of a module table: its amount fields with their currency fields. */
export function groupesDeTable(table: string): (cle: string) => string {
  const champs = moduleParTable(table)?.champs ?? [];
  return groupesMontants(champs.filter((c) => c.type === 'montant').map((c) => c.cle));
}

/** Absent, null and the empty text are one value: a form writes "" where a file left the key out. */
function signature(fiche: Fiche, cles: readonly string[]): string {
  return JSON.stringify(
    cles.map((c) => {
      const v = fiche[c];
      return v === undefined || v === null || v === '' ? null : v;
    }),
  );
}

/** The business keys of the three records, grouped, in the order they are first met (local first). */
function groupes(fiches: readonly Fiche[], groupeDe: (cle: string) => string): GroupeChamps[] {
  const parNom = new Map<string, GroupeChamps>();
  for (const fiche of fiches) {
    for (const cle of Object.keys(fiche)) {
      if (estChampSysteme(cle)) continue;
      const nom = groupeDe(cle);
      const g = parNom.get(nom) ?? { groupe: nom, cles: [] };
      if (!parNom.has(nom)) parNom.set(nom, g);
      if (!g.cles.includes(cle)) g.cles.push(cle);
    }
  }
  return [...parNom.values()];
}

function copierGroupe(cible: Record<string, unknown>, source: Fiche, cles: readonly string[]): void {
  for (const cle of cles) {
    if (cle in source) cible[cle] = source[cle];
    else delete cible[cle];
  }
}

export function fusionnerTroisVoies(
  base: Fiche,
  local: Fiche,
  distant: Fiche,
  groupeDe: (cle: string) => string = (cle) => cle,
): ResultatFusion {
  const resultat: ResultatFusion = { valeurs: {}, conflits: [], prisDistant: [], gardesLocal: [] };
  for (const g of groupes([local, distant, base], groupeDe)) {
    const b = signature(base, g.cles);
    const l = signature(local, g.cles);
    const d = signature(distant, g.cles);
    const prendreDistant = d !== b && l === b;
    copierGroupe(resultat.valeurs, prendreDistant ? distant : local, g.cles);
    if (prendreDistant) resultat.prisDistant.push(g.groupe);
    else if (l !== b && d !== b && l !== d) resultat.conflits.push(g);
    else if (l !== b && d === b) resultat.gardesLocal.push(g.groupe);
  }
  return resultat;
}

/** The merged values with the user's choice for each group in conflict (local when not chosen). */
export function appliquerChoix(
  fusion: ResultatFusion,
  distant: Fiche,
  choix: Readonly<Record<string, Cote>>,
): Record<string, unknown> {
  const valeurs = { ...fusion.valeurs };
  for (const g of fusion.conflits) if (choix[g.groupe] === 'distant') copierGroupe(valeurs, distant, g.cles);
  return valeurs;
}

/** Whether two records hold the same business values (absent, null and "" alike). */
export function memesValeurs(a: Fiche, b: Fiche, groupeDe: (cle: string) => string = (cle) => cle): boolean {
  return groupes([a, b], groupeDe).every((g) => signature(a, g.cles) === signature(b, g.cles));
}

/** The business keys whose value differs between two records (absent, null and "" alike). */
export function clesChangees(avant: Fiche, apres: Fiche): string[] {
  const cles = new Set([...Object.keys(avant), ...Object.keys(apres)]);
  return [...cles].filter((c) => !estChampSysteme(c) && signature(avant, [c]) !== signature(apres, [c]));
}
