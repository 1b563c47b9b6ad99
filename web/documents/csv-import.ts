// Import of a CSV file into a module: headings matched to fields by key or
// label, numbers cleaned, computed and automatic values filled in, and each line
// saved through the caller's save path (the same as the record form's).
import { calculerChamps, valeurAuto } from '../core/catalogue/champs';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { analyserCsv } from './csv';

export const MESSAGES_IMPORT_CSV = {
  refuse: 'Rôle Lecteur : import CSV refusé.',
  vide: 'Le fichier CSV ne contient aucune donnée à importer.',
  illisible: "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
  termine: (n: number) => `${n} ligne(s) importée(s) depuis le fichier CSV.`,
} as const;

const TYPES_NUMERIQUES = new Set(['entier', 'decimal', 'montant']);

/** The field each heading designates (its key or its label, compared in lower case), or undefined. */
export function associerEntetes(module: DefinitionModule, entetes: readonly string[]): (DefinitionChamp | undefined)[] {
  return entetes.map((entete) => {
    const cherche = entete.toLowerCase();
    return module.champs.find((champ) => champ.cle.toLowerCase() === cherche || champ.libelle.toLowerCase() === cherche);
  });
}

/** Every white space removed, the first "," read as the decimal point; 0 when no finite number is left. */
export function lireNombreCsv(texte: string): number {
  const nettoye = texte.replace(/\s/g, '').replace(',', '.');
  if (nettoye === '') return 0;
  const nombre = Number(nettoye);
  return Number.isFinite(nombre) ? nombre : 0;
}

function estVide(valeur: unknown): boolean {
  return valeur === undefined || valeur === null || (typeof valeur === 'string' && valeur.trim() === '');
}

/** The values of the new record a data line describes. */
export function ficheDepuisLigne(
  module: DefinitionModule,
  champsParColonne: readonly (DefinitionChamp | undefined)[],
  cellules: readonly string[],
  maintenant: Date = new Date(),
): ValeursFiche {
  const valeurs: ValeursFiche = { est_exemple: false };
  champsParColonne.forEach((champ, position) => {
    if (!champ || position >= cellules.length) return;
    const cellule = cellules[position];
    valeurs[champ.cle] = TYPES_NUMERIQUES.has(champ.type) ? lireNombreCsv(cellule) : cellule;
  });
  const calculees = calculerChamps(module, valeurs);
  for (const champ of module.champs) {
    if (champ.type === 'calcule' || !estVide(calculees[champ.cle])) continue;
    const auto = valeurAuto(champ, maintenant);
    if (auto !== undefined) calculees[champ.cle] = auto;
  }
  return calculees;
}

export interface ResultatImportCsv {
  message: string;
  /** Records saved successfully. */
  importees: number;
}

/**
 * Imports the text of a chosen file. `enregistrer` saves one new record and tells whether it was
 * accepted; a refused line is not counted and the import goes on. An error stops the import; the
 * records saved before it remain.
 */
export async function importerCsv(
  module: DefinitionModule,
  texte: string,
  enregistrer: (valeurs: ValeursFiche) => Promise<boolean>,
  options: { peutEcrire: boolean; maintenant?: () => Date } = { peutEcrire: true },
): Promise<ResultatImportCsv> {
  if (!options.peutEcrire) return { message: MESSAGES_IMPORT_CSV.refuse, importees: 0 };
  let importees = 0;
  try {
    const analyse = analyserCsv(texte);
    if (!analyse) return { message: MESSAGES_IMPORT_CSV.vide, importees: 0 };
    const champs = associerEntetes(module, analyse.entetes);
    for (const cellules of analyse.lignes) {
      const valeurs = ficheDepuisLigne(module, champs, cellules, options.maintenant?.() ?? new Date());
      if (await enregistrer(valeurs)) importees++;
    }
  } catch {
    return { message: MESSAGES_IMPORT_CSV.illisible, importees };
  }
  return { message: MESSAGES_IMPORT_CSV.termine(importees), importees };
}
