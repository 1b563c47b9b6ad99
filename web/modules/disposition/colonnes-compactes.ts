// The few columns, short headings and totals that the module list shows in
// phone mode instead of its full table.
import type { ChampDisposable } from './profils';

export const NOMBRE_COLONNES_COMPACTES = 3;

export type AlignementColonne = 'left' | 'center' | 'right';

export interface ColonneCompacte {
  readonly cle: string;
  readonly libelleCourt: string;
  /** The field's type, "texte" when no field has that key. */
  readonly type: string;
  readonly align: AlignementColonne;
  readonly estMontant: boolean;
}

/** What the compact list reads of a module; a `DefinitionModule` is one. */
export interface ModuleDisposable {
  readonly champs: readonly ChampDisposable[];
  readonly colonnes?: readonly string[];
}

const CLE_CALCUL_MONTANT = /(montant|solde|total|verse|attendu|arriere|avance|cout|prix|part_)/i;
const CLE_CALCUL_NON_MONTANT = /(moyenne|pct)/i;

/** An amount column: a "montant" field, or a computed field whose key names an amount. */
export function estColonneMontant(champ: ChampDisposable | undefined): boolean {
  if (!champ) return false;
  const type = (champ.type ?? '').toLowerCase();
  if (type === 'montant') return true;
  return type === 'calcule' && CLE_CALCUL_MONTANT.test(champ.cle) && !CLE_CALCUL_NON_MONTANT.test(champ.cle);
}

const TITRES_COURTS: ReadonlyArray<readonly [RegExp, string]> = [
  [/^immatriculation/i, 'Véhicule'],
  [/^num[ée]ro|n°/i, 'Réf.'],
  [/^cat[ée]gorie/i, 'Cat.'],
  [/^conducteur/i, 'Conducteur'],
  [/^statut/i, 'Statut'],
  [/^date/i, 'Date'],
  [/^montant\s+r[ée]ellement\s+vers[ée]/i, 'Versé'],
  [/^montant\s+attendu/i, 'Attendu'],
  [/^reste\s+[àa]\s+verser|arri[ée]r/i, 'Arriéré'],
  [/^solde/i, 'Solde'],
  [/^co[ûu]t\s+total/i, 'Coût'],
  [/^montant/i, 'Montant'],
  [/^prix/i, 'Prix'],
];

const LONGUEUR_MAX_TITRE = 13;
const LONGUEUR_MIN_PREMIER_MOT = 4;
const LONGUEUR_COUPE = 12;

/** Short column heading of a field (or of the key when there is no field). */
export function libelleCourt(champ: ChampDisposable | undefined, cleSecours: string): string {
  const texte = (champ?.libelle ?? cleSecours).replace(/\s*\([^)]*\)/g, '').trim();
  for (const [motif, titre] of TITRES_COURTS) if (motif.test(texte)) return titre;
  const caracteres = Array.from(texte);
  if (caracteres.length <= LONGUEUR_MAX_TITRE) return texte;
  const premierMot = Array.from(texte.split(/\s+/)[0] ?? '');
  if (premierMot.length >= LONGUEUR_MIN_PREMIER_MOT && premierMot.length <= LONGUEUR_MAX_TITRE) {
    return premierMot.join('');
  }
  return caracteres.slice(0, LONGUEUR_COUPE).join('');
}

function alignement(type: string, estMontant: boolean): AlignementColonne {
  if (estMontant || type === 'entier' || type === 'decimal') return 'right';
  if (type === 'statut' || type === 'date') return 'center';
  return 'left';
}

/** The compact list's columns: the reference first, an amount when there is one, the status last. */
export function colonnesCompactes(
  module: ModuleDisposable,
  nombre: number = NOMBRE_COLONNES_COMPACTES,
): ColonneCompacte[] {
  const champ = (cle: string) => module.champs.find((c) => c.cle === cle);
  const candidats =
    module.colonnes && module.colonnes.length > 0
      ? [...module.colonnes]
      : module.champs.slice(0, nombre).map((c) => c.cle);
  if (candidats.length === 0 || nombre <= 0) return [];

  const prises: string[] = [candidats[0]];
  const statut = candidats.find((cle) => champ(cle)?.type === 'statut');
  const montant = candidats.slice(1).find((cle) => estColonneMontant(champ(cle)));
  const limite = statut !== undefined ? nombre - 1 : nombre;

  for (const cle of candidats) {
    if (prises.length >= limite) break;
    if (cle === statut || cle === montant || prises.includes(cle)) continue;
    prises.push(cle);
  }
  if (montant !== undefined && !prises.includes(montant)) {
    if (prises.length < limite || prises.length < 2) prises.push(montant);
    else prises[prises.length - 1] = montant;
  }
  if (statut !== undefined && !prises.includes(statut) && prises.length < nombre) prises.push(statut);

  return prises.map((cle) => {
    const definition = champ(cle);
    const type = definition?.type ?? 'texte';
    const estMontant = estColonneMontant(definition);
    return { cle, libelleCourt: libelleCourt(definition, cle), type, align: alignement(type, estMontant), estMontant };
  });
}

/**
 * Totals of the amount columns over the records shown, rounded to two
 * decimals; null when no record is shown or no column is an amount.
 * Missing values count as 0; values that are not finite numbers are skipped.
 */
export function totauxCompacts(
  fiches: readonly Record<string, unknown>[],
  colonnes: readonly ColonneCompacte[],
): Record<string, number> | null {
  const montants = colonnes.filter((c) => c.estMontant);
  if (fiches.length === 0 || montants.length === 0) return null;
  const totaux: Record<string, number> = {};
  for (const colonne of montants) {
    let somme = 0;
    for (const fiche of fiches) {
      const valeur = fiche[colonne.cle];
      const nombre = valeur === undefined || valeur === null ? 0 : Number(valeur);
      if (Number.isFinite(nombre)) somme += nombre;
    }
    totaux[colonne.cle] = Math.round(somme * 100) / 100;
  }
  return totaux;
}
