// CSV files of a module list: the text written by the export and the reading
// of a file chosen for import (separator, quoted cells across lines, BOM).
//
// A text cell that a spreadsheet would run as a formula is written behind an
// apostrophe, and the import removes that apostrophe again, so that a value
// typed by a collaborator never runs in the owner's spreadsheet.
import { texteSur } from '../core/catalogue/typage';
import { dateDuJour } from '../core/dates/dates';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { colonnesDeviseExport } from './csv-devises';

export const BOM = '\uFEFF';
export const SEPARATEUR_EXPORT = ';';
export const FIN_LIGNE = '\r\n';
export const MIME_CSV = 'text/csv;charset=utf-8';

/** Characters that make a spreadsheet read a cell as a formula. */
const DEBUT_FORMULE = /^[=+\-@\t\r]/;
const APOSTROPHE_DEVANT_FORMULE = /^'(?=[=+\-@\t\r])/;

/** The guard looks at the text written, whatever the stored shape: an array holding "=…" is written "=…" too. */
function texteCellule(valeur: unknown): string {
  if (typeof valeur === 'number') return String(valeur);
  const texte = texteSur(valeur);
  return DEBUT_FORMULE.test(texte) ? `'${texte}` : texte;
}

function citer(texte: string): string {
  return /[;"\r\n]/.test(texte) ? `"${texte.replaceAll('"', '""')}"` : texte;
}

/** The exported text: BOM, the labels, one line per record, CR LF between lines and none at the end. */
export function construireCsv(module: DefinitionModule, fiches: readonly ValeursFiche[]): string {
  const devises = colonnesDeviseExport(module, fiches);
  const entetes = [...module.champs.map((champ) => champ.libelle), ...devises.map((c) => c.libelle)];
  const lignes = [entetes.map(citer).join(SEPARATEUR_EXPORT)];
  for (const fiche of fiches) {
    const cellules = [...module.champs.map((champ) => fiche[champ.cle]), ...devises.map((c) => fiche[c.cle])];
    lignes.push(cellules.map((valeur) => citer(texteCellule(valeur))).join(SEPARATEUR_EXPORT));
  }
  return BOM + lignes.join(FIN_LIGNE);
}

/**
 * The text of a chosen file: UTF-8 when it starts with the UTF-8 BOM or reads as valid UTF-8, otherwise
 * Windows-1252, the encoding in which spreadsheets save CSV files on Windows in French.
 */
export function decoderFichierCsv(octets: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(octets);
  } catch {
    return new TextDecoder('windows-1252').decode(octets);
  }
}

/** "{module id}-{JJ-MM-AAAA}.csv" with today's date. */
export function nomFichierCsv(moduleId: string, maintenant: Date = new Date()): string {
  return `${moduleId}-${dateDuJour(maintenant).replaceAll('/', '-')}.csv`;
}

/**
 * Cuts the text into lines at LF (a CR before it goes too), except inside quoted text; drops a
 * leading BOM and the lines that are empty or hold only spaces.
 */
export function decouperLignes(texte: string): string[] {
  const source = texte.startsWith(BOM) ? texte.slice(1) : texte;
  const lignes: string[] = [];
  let debut = 0;
  let entreGuillemets = false;
  const garder = (fin: number) => {
    const ligne = source.slice(debut, fin).replace(/\r$/, '');
    if (ligne.trim() !== '') lignes.push(ligne);
  };
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (c === '"') entreGuillemets = !entreGuillemets;
    else if (c === '\n' && !entreGuillemets) {
      garder(i);
      debut = i + 1;
    }
  }
  garder(source.length);
  return lignes;
}

/** ";" when the first line holds one anywhere, otherwise ",". */
export function choisirSeparateur(premiereLigne: string): ';' | ',' {
  return premiereLigne.includes(';') ? ';' : ',';
}

/** The trimmed cells of one line; quotes open and close anywhere, "" inside quotes is one quote. */
export function analyserLigne(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  let courante = '';
  let entreGuillemets = false;
  for (let i = 0; i < ligne.length; i++) {
    const c = ligne[i];
    if (c === '"') {
      if (entreGuillemets && ligne[i + 1] === '"') {
        courante += '"';
        i++;
      } else {
        entreGuillemets = !entreGuillemets;
      }
    } else if (c === separateur && !entreGuillemets) {
      cellules.push(courante.trim());
      courante = '';
    } else {
      courante += c;
    }
  }
  cellules.push(courante.trim());
  return cellules;
}

/** Undoes the export's protection: one apostrophe before a formula character. */
export function retirerProtectionFormule(cellule: string): string {
  return cellule.replace(APOSTROPHE_DEVANT_FORMULE, '');
}

export interface CsvAnalyse {
  entetes: string[];
  /** Data lines, cut into cells, apostrophe protection removed. */
  lignes: string[][];
}

/** The heading line and the data lines, or null when the file holds fewer than two non-empty lines. */
export function analyserCsv(texte: string): CsvAnalyse | null {
  const lignes = decouperLignes(texte);
  if (lignes.length < 2) return null;
  const separateur = choisirSeparateur(lignes[0]);
  return {
    entetes: analyserLigne(lignes[0], separateur),
    lignes: lignes.slice(1).map((ligne) => analyserLigne(ligne, separateur).map(retirerProtectionFormule)),
  };
}
