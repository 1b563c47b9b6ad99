// Import of a CSV file into a module: headings matched to fields by key or
// label, numbers cleaned, computed and automatic values filled in, and each line
// saved through the caller's save path (the same as the record form's).
import { calculerChamps, valeurAuto } from '../core/catalogue/champs';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { analyserCsv } from './csv';
import { colonneDeviseParEntete, completerDevisesImport } from './csv-devises';
import { lireDatesLigne } from './csv-dates';

export const MESSAGES_IMPORT_CSV = {
  refuse: 'Rôle Lecteur : import CSV refusé.',
  vide: 'Le fichier CSV ne contient aucune donnée à importer.',
  illisible: "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
  termine: (n: number, misesAJour = 0) =>
    misesAJour > 0
      ? `${n} ligne(s) importée(s) depuis le fichier CSV, dont ${misesAJour} mise(s) à jour d'enregistrements existants.`
      : `${n} ligne(s) importée(s) depuis le fichier CSV.`,
  aucuneColonne: (attendues: readonly string[]) =>
    `Aucune colonne de ce fichier ne correspond aux champs du module. Colonnes attendues : ${attendues.join(', ')}. Rien n'a été importé.`,
  colonnesManquantes: (manquantes: readonly string[]) =>
    `Colonnes obligatoires absentes du fichier : ${manquantes.join(', ')}. Rien n'a été importé.`,
  ligneRefusee: (numero: number, raison: string) => `Ligne ${numero} : ${raison}`,
  dateIllisible: (ligne: number, cellule: string) => `Ligne ${ligne} : date illisible « ${cellule} »`,
  refusees: (n: number, raisons: readonly string[]) => ` ${n} ligne(s) refusée(s) : ${raisons.join(' ; ')}.`,
} as const;

/** Refusals listed in the import's message; the rest are counted. */
const REFUS_CITES = 5;

/** Required fields that get no value by themselves (no generator, not computed): the file must name them. */
function champsAExiger(module: DefinitionModule): DefinitionChamp[] {
  return module.champs.filter((c) => c.obligatoire && !c.auto && c.type !== 'calcule');
}

/** The refusal of a file whose headings cannot describe records of the module, or null. */
export function verifierEntetes(
  module: DefinitionModule,
  champs: readonly (DefinitionChamp | undefined)[],
): string | null {
  if (!champs.some((c) => c !== undefined))
    return MESSAGES_IMPORT_CSV.aucuneColonne(module.champs.map((c) => c.libelle));
  const presents = new Set(champs.map((c) => c?.cle));
  const manquants = champsAExiger(module).filter((c) => !presents.has(c.cle));
  return manquants.length > 0 ? MESSAGES_IMPORT_CSV.colonnesManquantes(manquants.map((c) => c.libelle)) : null;
}

const TYPES_NUMERIQUES = new Set(['entier', 'decimal', 'montant']);

/** The field each heading designates (its key or its label, compared in lower case), or undefined. */
export function associerEntetes(module: DefinitionModule, entetes: readonly string[]): (DefinitionChamp | undefined)[] {
  return entetes.map((entete) => {
    const cherche = entete.toLowerCase();
    return module.champs.find(
      (champ) => champ.cle.toLowerCase() === cherche || champ.libelle.toLowerCase() === cherche,
    );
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

/** The values a data line describes; automatic values are filled in for a new record only. */
export function ficheDepuisLigne(
  module: DefinitionModule,
  champsParColonne: readonly (DefinitionChamp | undefined)[],
  cellules: readonly string[],
  maintenant: Date = new Date(),
  nouvelle = true,
): ValeursFiche {
  const valeurs: ValeursFiche = { est_exemple: false };
  champsParColonne.forEach((champ, position) => {
    if (!champ || position >= cellules.length) return;
    const cellule = cellules[position];
    valeurs[champ.cle] = TYPES_NUMERIQUES.has(champ.type) ? lireNombreCsv(cellule) : cellule;
  });
  const calculees = calculerChamps(module, valeurs);
  if (!nouvelle) return calculees;
  for (const champ of module.champs) {
    if (champ.type === 'calcule' || !estVide(calculees[champ.cle])) continue;
    const auto = valeurAuto(champ, maintenant);
    if (auto !== undefined) calculees[champ.cle] = auto;
  }
  return calculees;
}

export interface ResultatImportCsv {
  message: string;
  /** Records saved successfully (created or updated). */
  importees: number;
  /** Why lines were left out ("Ligne 3 : date illisible « 15-01 »"), in file order. */
  refus?: string[];
}

/** A stored record the import may update: its id, version and reference code. */
export interface FicheExistante {
  id: string;
  version?: number;
  reference: string;
}

export interface OptionsImportCsv {
  peutEcrire: boolean;
  maintenant?: () => Date;
  /** The module's stored records: a line whose reference code is one of theirs updates it instead of making a copy. */
  existantes?: readonly FicheExistante[];
  /** ISO code of the organisation's currency ("XAF" when not given): a currency column equal to it means no conversion. */
  deviseOrganisation?: string;
}

/**
 * Imports the text of a chosen file. Headings are checked first: a file that names no field, or misses
 * the heading of a required field, is refused and nothing is written. `enregistrer` saves one record
 * (with `id` and the stored version when it updates one) and tells whether it was accepted; a refused
 * line is not counted and the import goes on. An error stops the import; the records saved before it remain.
 */
export async function importerCsv(
  module: DefinitionModule,
  texte: string,
  enregistrer: (valeurs: ValeursFiche, versionBase?: number) => Promise<boolean>,
  options: OptionsImportCsv = { peutEcrire: true },
): Promise<ResultatImportCsv> {
  if (!options.peutEcrire) return { message: MESSAGES_IMPORT_CSV.refuse, importees: 0 };
  let importees = 0;
  let misesAJour = 0;
  const lignesRefusees: string[] = [];
  try {
    const analyse = analyserCsv(texte);
    if (!analyse) return { message: MESSAGES_IMPORT_CSV.vide, importees: 0 };
    const champs = associerEntetes(module, analyse.entetes);
    const refus = verifierEntetes(module, champs);
    if (refus) return { message: refus, importees: 0 };
    const devisesParColonne = analyse.entetes.map((entete) => colonneDeviseParEntete(module, entete));
    const cleReference = module.colonnes[0];
    const parReference = new Map(
      (options.existantes ?? []).filter((f) => f.reference.trim() !== '').map((f) => [f.reference.trim(), f]),
    );
    for (const [position, lues] of analyse.lignes.entries()) {
      // Line numbers as the spreadsheet shows them: the headings are line 1.
      const dates = lireDatesLigne(champs, lues);
      if (!dates.ok) {
        lignesRefusees.push(MESSAGES_IMPORT_CSV.dateIllisible(position + 2, dates.illisible));
        continue;
      }
      const cellules = dates.cellules;
      const rang = champs.findIndex((c) => c?.cle === cleReference);
      const existante = rang >= 0 ? parReference.get((cellules[rang] ?? '').trim()) : undefined;
      const maintenant = options.maintenant?.() ?? new Date();
      let valeurs = ficheDepuisLigne(module, champs, cellules, maintenant, existante === undefined);
      // Currency columns: texts beside the amounts, then the amounts converted from them.
      const cellulesMontant: Record<string, string> = {};
      champs.forEach((c, i) => {
        if (c?.type === 'montant') cellulesMontant[c.cle] = cellules[i] ?? '';
      });
      devisesParColonne.forEach((c, i) => {
        if (c && i < cellules.length) valeurs[c.cle] = cellules[i];
      });
      const raison = completerDevisesImport(
        module,
        valeurs,
        cellulesMontant,
        options.deviseOrganisation ?? 'XAF',
        maintenant,
      );
      if (raison) {
        lignesRefusees.push(MESSAGES_IMPORT_CSV.ligneRefusee(position + 2, raison));
        continue;
      }
      valeurs = calculerChamps(module, valeurs);
      if (existante) valeurs.id = existante.id;
      if (await enregistrer(valeurs, existante?.version)) {
        importees++;
        if (existante) misesAJour++;
      }
    }
  } catch {
    return { message: MESSAGES_IMPORT_CSV.illisible, importees };
  }
  const message = MESSAGES_IMPORT_CSV.termine(importees, misesAJour);
  if (lignesRefusees.length === 0) return { message, importees };
  const cites = lignesRefusees.slice(0, REFUS_CITES);
  if (lignesRefusees.length > REFUS_CITES) cites.push(`et ${lignesRefusees.length - REFUS_CITES} autre(s)`);
  const resume = MESSAGES_IMPORT_CSV.refusees(lignesRefusees.length, cites);
  return { message: message + resume, importees, refus: lignesRefusees };
}
