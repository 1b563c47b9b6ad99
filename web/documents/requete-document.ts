// The document request: what a record sheet, a list document or a blank form
// holds, built once from the records and handed to the PDF builder, the
// printable page and the A4 preview alike.
import { texteSur } from '../core/catalogue/typage';
import { dateDuJour } from '../core/dates/dates';
import { formaterMontant } from '../core/montants';
import { compterLignesSansTaux, lignesSousMontant, noteLignesSansTaux } from '../core/devises';
import type { Structure } from '../core/parametres/structure';
import { champParCle } from '../core/catalogue';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { libelleLigneTotaux, totalColonne } from '../core/catalogue/totaux';
import {
  LIGNE_ENTETE,
  resoudreStyle,
  type AlignementH,
  type Densite,
  type DispositionTableau,
  type StyleCellule,
} from './disposition-tableau';
import { geometriePage, type Orientation } from './orientation';
import { estChampMontant, estVide, texteValeur } from './valeurs-document';

export interface RequeteDocument {
  /** Printed in upper case. */
  titre: string;
  /** Printed as "Réf. : {reference}". */
  reference?: string;
  /** JJ/MM/AAAA. */
  dateDocument: string;
  structure: Structure;
  entetes: string[];
  /** Table body, already formatted. */
  lignes: string[][];
  ligneTotaux?: string[];
  /** Indexes of the status columns, whose cells are coloured by meaning. */
  colonnesStatut?: number[];
  alignements?: AlignementH[];
  alignementsEntetes?: StyleCellule[];
  alignementsCellules?: StyleCellule[][];
  /** Used only with one entry per heading, such as "34%"; otherwise equal widths. */
  largeursColonnes?: string[];
  densiteTableau?: Densite;
  signable: boolean;
  orientation?: Orientation;
  typeDocument: 'fiche' | 'liste';
}

const TIRET_VIDE = '—';
const LIGNES_VIERGES: Record<Orientation, number> = { portrait: 12, landscape: 10 };

/** The record's value of the module's first list column, else the first 8 characters of its id. */
export function referenceFiche(module: DefinitionModule, fiche: ValeursFiche): string {
  const valeur = fiche[module.colonnes[0]];
  return estVide(valeur) ? texteSur(fiche.id).slice(0, 8) : texteSur(valeur);
}

function texteFiche(champ: DefinitionChamp, fiche: ValeursFiche, devise: string): string {
  const valeur = fiche[champ.cle];
  if (estChampMontant(champ)) {
    const texte = texteValeur(champ, valeur, devise, fiche);
    const sous = champ.type === 'montant' ? lignesSousMontant(fiche, champ.cle, devise) : [];
    return [texte, ...sous].join('\n');
  }
  return estVide(valeur) ? TIRET_VIDE : texteSur(valeur).trim();
}

/** Record sheet: every field as label and value; two columns in portrait, four in landscape. */
export function requeteFiche(
  module: DefinitionModule,
  fiche: ValeursFiche,
  structure: Structure,
  orientation: Orientation,
  maintenant: Date = new Date(),
): RequeteDocument {
  const paires = module.champs.map((champ) => [champ.libelle, texteFiche(champ, fiche, structure.devise)]);
  const commun = {
    titre: module.objetCentral,
    reference: referenceFiche(module, fiche),
    dateDocument: dateDuJour(maintenant),
    structure,
    signable: true,
    orientation,
    typeDocument: 'fiche' as const,
  };
  if (orientation === 'portrait') {
    return {
      ...commun,
      entetes: ['Rubrique', 'Information enregistrée'],
      lignes: paires,
      largeursColonnes: ['34%', '66%'],
      alignements: ['left', 'left'],
    };
  }
  const moitie = Math.ceil(paires.length / 2);
  const lignes = paires.slice(0, moitie).map((paire, i) => [...paire, ...(paires[i + moitie] ?? ['', ''])]);
  return {
    ...commun,
    entetes: ['Rubrique', 'Information', 'Rubrique', 'Information'],
    lignes,
    largeursColonnes: ['19%', '31%', '19%', '31%'],
    alignements: ['left', 'left', 'left', 'left'],
  };
}

/** List columns; in landscape completed with further fields (no notes) up to the column limit. */
export function colonnesListe(module: DefinitionModule, orientation: Orientation): string[] {
  const max = geometriePage(orientation).maxColonnes;
  const colonnes = [...module.colonnes];
  if (orientation === 'landscape') {
    for (const champ of module.champs) {
      if (colonnes.length >= max) break;
      if (champ.type !== 'textarea' && !colonnes.includes(champ.cle)) colonnes.push(champ.cle);
    }
  }
  return colonnes.slice(0, max);
}

/** List document of the given records, in the given order, with the module's table layout. */
export function requeteListe(
  module: DefinitionModule,
  fiches: readonly ValeursFiche[],
  structure: Structure,
  orientation: Orientation,
  disposition: DispositionTableau,
  titre: string,
  maintenant: Date = new Date(),
): RequeteDocument {
  const cles = colonnesListe(module, orientation);
  const champs = cles.map((cle) => champParCle(module, cle));
  const types = champs.map((champ) => champ?.type ?? '');
  const alignementsEntetes = cles.map((cle, i) => resoudreStyle(disposition, LIGNE_ENTETE, cle, types[i]));
  const requete: RequeteDocument = {
    titre,
    dateDocument: dateDuJour(maintenant),
    structure,
    entetes: champs.map((champ, i) => champ?.libelle ?? cles[i]),
    lignes: fiches.map((fiche) =>
      champs.map((champ, i) => texteValeur(champ, fiche[cles[i]], structure.devise, fiche)),
    ),
    alignements: alignementsEntetes.map((style) => style.h),
    alignementsEntetes,
    alignementsCellules: fiches.map((fiche) =>
      cles.map((cle, i) => resoudreStyle(disposition, texteSur(fiche.id), cle, types[i])),
    ),
    densiteTableau: disposition.densiteGlobale,
    signable: true,
    orientation,
    typeDocument: 'liste',
  };
  const statuts = types.flatMap((type, i) => (type === 'statut' ? [i] : []));
  if (statuts.length > 0) requete.colonnesStatut = statuts;
  // Totals follow the module's indicator rules: a balance for movements, never a sum of unit prices.
  const totaux = cles.map((cle, i) => (estChampMontant(champs[i]) ? totalColonne(module, cle, fiches) : null));
  if (totaux.some((total) => total !== null) && fiches.length >= 2) {
    requete.ligneTotaux = totaux.map((total, i) => {
      if (i === 0) return libelleLigneTotaux(module, fiches.length);
      return total === null ? '' : formaterMontant(total, structure.devise);
    });
  }
  if (fiches.length === 1) requete.reference = referenceFiche(module, fiches[0]);
  const sansTaux = compterLignesSansTaux(fiches);
  if (sansTaux > 0 && requete.ligneTotaux)
    requete.ligneTotaux[0] = `${requete.ligneTotaux[0]} — ${noteLignesSansTaux(sansTaux)}`;
  return requete;
}

/** Blank form: a numbered empty grid of the first fields (no computed ones), for entry on paper. */
export function requeteFicheVierge(
  module: DefinitionModule,
  structure: Structure,
  orientation: Orientation,
  maintenant: Date = new Date(),
): RequeteDocument {
  const champs = module.champs
    .filter((champ) => champ.type !== 'calcule')
    .slice(0, geometriePage(orientation).maxChampsVierge);
  const lignes: string[][] = [];
  for (let i = 1; i <= LIGNES_VIERGES[orientation]; i++) lignes.push([String(i), ...champs.map(() => ''), '[ ]', '']);
  return {
    titre: `Fiche de saisie vierge — ${module.nom}`,
    dateDocument: dateDuJour(maintenant),
    structure,
    entetes: ['Repère', ...champs.map((champ) => champ.libelle), 'Reporté', 'Réf. app'],
    lignes,
    signable: false,
    orientation,
    typeDocument: 'liste',
  };
}

/**
 * A name that says what the file holds: "{reference}-fiche-{jj-mm-aaaa}.pdf" for a record,
 * "{module id}-liste-{jj-mm-aaaa}.pdf" for a list (a record without reference is named by its module).
 * The host adds " (2)", " (3)"… rather than replace a file of the same name.
 */
export function nomFichierPdf(
  moduleId: string,
  requete: Pick<RequeteDocument, 'typeDocument' | 'reference'>,
  maintenant = new Date(),
): string {
  const jour = dateDuJour(maintenant).replaceAll('/', '-');
  if (requete.typeDocument === 'liste') return `${moduleId}-liste-${jour}.pdf`;
  const reference = (requete.reference ?? '').trim().replace(/[\\/:*?"<>|]+/g, '-');
  return `${reference || moduleId}-fiche-${jour}.pdf`;
}

/** "fiche-vierge-{module id}-{orientation}.pdf". */
export function nomFichierVierge(moduleId: string, orientation: Orientation): string {
  return `fiche-vierge-${moduleId}-${orientation}.pdf`;
}
