// A preparation template: a named list of visa pieces and preparation items that a trip can take
// over in one step. Pure: the shape, its checks, and the reading of a value that came from a file,
// a backup or a package (anything may have written it).
import { MODULE_VISA } from '../core/catalogue/module2';
import { MODULE_SANTE } from '../core/catalogue/module4';

export interface PieceModele {
  /** One of the visa module's piece types. */
  type_piece: string;
  /** Embassy, consulate or desk; may be left empty in a template. */
  organisme: string;
  observations: string;
  /** True: one piece per traveller (passport, photos); false: one for the whole trip. */
  par_voyageur: boolean;
  /** Days before departure of the appointment or deposit. */
  jours_avant_depart: number;
  /** Fees per copy, in the organisation's currency. */
  frais: number;
}

export interface PreparatifModele {
  /** One of the health and luggage module's categories. */
  categorie_prep: string;
  designation: string;
  observations: string;
  /** Days before departure of the item's deadline. */
  jours_avant_depart: number;
  /** True: the quantity is the number of travellers (vaccines, kits). */
  par_voyageur: boolean;
}

export interface ModelePreparation {
  id: string;
  nom: string;
  description: string;
  pieces: PieceModele[];
  preparatifs: PreparatifModele[];
  version_enregistrement: number;
  modifie_le: string;
  /** Built into the application: read-only, copied before any change. */
  est_depart?: boolean;
}

export const TYPES_PIECE: readonly string[] = MODULE_VISA.champs.find((c) => c.cle === 'type_piece')?.options ?? [];
export const CATEGORIES_PREP: readonly string[] =
  MODULE_SANTE.champs.find((c) => c.cle === 'categorie_prep')?.options ?? [];

/** Limits of what a template may hold, so that a file cannot make one apply thousands of records. */
export const LIMITES_MODELE = {
  nom: 120,
  texte: 2000,
  elements: 60,
  jours: 730,
  frais: 1_000_000_000,
  modelesParFichier: 200,
} as const;

export const AVERTISSEMENT_MODELE_DEPART =
  'À vérifier auprès du consulat ou de l’ambassade : exigences générales, non officielles.';

export type Lecture<T> = { ok: true; valeur: T } | { ok: false; erreur: string };

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function texte(v: unknown, max: number): string | null {
  if (v === undefined || v === null) return '';
  if (typeof v !== 'string' || v.length > max) return null;
  return v.trim();
}

function entier(v: unknown, max: number, parDefaut: number): number | null {
  if (v === undefined || v === null || v === '') return parDefaut;
  if (typeof v !== 'number' || !Number.isInteger(v) || v < 0 || v > max) return null;
  return v;
}

const booleen = (v: unknown): boolean | null =>
  v === undefined || v === null ? false : typeof v === 'boolean' ? v : null;

function lirePiece(v: unknown, rang: number): Lecture<PieceModele> {
  const ou = `pièce ${rang + 1}`;
  if (!estObjet(v)) return { ok: false, erreur: `La ${ou} n'est pas un objet.` };
  const type = texte(v.type_piece, LIMITES_MODELE.nom);
  if (!type || !TYPES_PIECE.includes(type))
    return { ok: false, erreur: `Type de pièce inconnu (${ou}) : « ${String(v.type_piece ?? '')} ».` };
  const organisme = texte(v.organisme, LIMITES_MODELE.nom);
  const observations = texte(v.observations, LIMITES_MODELE.texte);
  const parVoyageur = booleen(v.par_voyageur);
  const jours = entier(v.jours_avant_depart, LIMITES_MODELE.jours, 30);
  const frais = entier(v.frais, LIMITES_MODELE.frais, 0);
  if (organisme === null || observations === null || parVoyageur === null || jours === null || frais === null) {
    return { ok: false, erreur: `Valeur invalide dans la ${ou}.` };
  }
  return {
    ok: true,
    valeur: { type_piece: type, organisme, observations, par_voyageur: parVoyageur, jours_avant_depart: jours, frais },
  };
}

function lirePreparatif(v: unknown, rang: number): Lecture<PreparatifModele> {
  const ou = `préparatif ${rang + 1}`;
  if (!estObjet(v)) return { ok: false, erreur: `Le ${ou} n'est pas un objet.` };
  const categorie = texte(v.categorie_prep, LIMITES_MODELE.nom);
  if (!categorie || !CATEGORIES_PREP.includes(categorie)) {
    return { ok: false, erreur: `Catégorie inconnue (${ou}) : « ${String(v.categorie_prep ?? '')} ».` };
  }
  const designation = texte(v.designation, LIMITES_MODELE.nom);
  if (!designation) return { ok: false, erreur: `Élément manquant (${ou}).` };
  const observations = texte(v.observations, LIMITES_MODELE.texte);
  const jours = entier(v.jours_avant_depart, LIMITES_MODELE.jours, 7);
  const parVoyageur = booleen(v.par_voyageur);
  if (observations === null || jours === null || parVoyageur === null)
    return { ok: false, erreur: `Valeur invalide dans le ${ou}.` };
  return {
    ok: true,
    valeur: {
      categorie_prep: categorie,
      designation,
      observations,
      jours_avant_depart: jours,
      par_voyageur: parVoyageur,
    },
  };
}

const clePiece = (p: Pick<PieceModele, 'type_piece'>) => p.type_piece;
const clePreparatif = (p: Pick<PreparatifModele, 'categorie_prep' | 'designation'>) =>
  `${p.categorie_prep}\u0000${p.designation.toLocaleLowerCase('fr')}`;

/**
 * A template read from any value. Ids, versions and times are taken when well formed and left to
 * the caller otherwise. A piece type may appear once (a trip holds one piece of a type per holder).
 */
export function lireModele(
  v: unknown,
): Lecture<Omit<ModelePreparation, 'id' | 'version_enregistrement' | 'modifie_le'> & Partial<ModelePreparation>> {
  if (!estObjet(v)) return { ok: false, erreur: "Le modèle n'est pas un objet." };
  const nom = texte(v.nom, LIMITES_MODELE.nom);
  if (!nom) return { ok: false, erreur: 'Un modèle doit avoir un nom (120 caractères au plus).' };
  const description = texte(v.description, LIMITES_MODELE.texte);
  if (description === null) return { ok: false, erreur: `Description invalide (modèle « ${nom} »).` };
  const piecesBrutes = v.pieces ?? [];
  const preparatifsBruts = v.preparatifs ?? [];
  if (!Array.isArray(piecesBrutes) || !Array.isArray(preparatifsBruts)) {
    return { ok: false, erreur: `Pièces et préparatifs doivent être des listes (modèle « ${nom} »).` };
  }
  if (piecesBrutes.length + preparatifsBruts.length > LIMITES_MODELE.elements) {
    return { ok: false, erreur: `Le modèle « ${nom} » dépasse ${LIMITES_MODELE.elements} éléments.` };
  }
  const pieces: PieceModele[] = [];
  for (const [i, brute] of piecesBrutes.entries()) {
    const r = lirePiece(brute, i);
    if (!r.ok) return { ok: false, erreur: `${r.erreur.replace(/\.$/, '')} (modèle « ${nom} »).` };
    if (pieces.some((p) => clePiece(p) === clePiece(r.valeur))) {
      return { ok: false, erreur: `La pièce « ${r.valeur.type_piece} » figure deux fois (modèle « ${nom} »).` };
    }
    pieces.push(r.valeur);
  }
  const preparatifs: PreparatifModele[] = [];
  for (const [i, brut] of preparatifsBruts.entries()) {
    const r = lirePreparatif(brut, i);
    if (!r.ok) return { ok: false, erreur: `${r.erreur.replace(/\.$/, '')} (modèle « ${nom} »).` };
    if (preparatifs.some((p) => clePreparatif(p) === clePreparatif(r.valeur))) {
      return { ok: false, erreur: `Le préparatif « ${r.valeur.designation} » figure deux fois (modèle « ${nom} »).` };
    }
    preparatifs.push(r.valeur);
  }
  const lu: Omit<ModelePreparation, 'id' | 'version_enregistrement' | 'modifie_le'> & Partial<ModelePreparation> = {
    nom,
    description,
    pieces,
    preparatifs,
  };
  if (typeof v.id === 'string' && v.id.trim() !== '' && v.id.length <= 100) lu.id = v.id.trim();
  const version = v.version_enregistrement;
  if (typeof version === 'number' && Number.isSafeInteger(version) && version > 0) lu.version_enregistrement = version;
  if (typeof v.modifie_le === 'string' && v.modifie_le.length <= 40) lu.modifie_le = v.modifie_le;
  return { ok: true, valeur: lu };
}

/** The stored templates of a backup, a package or the store, each read alone: a bad one is left out. */
export function modelesValides(valeurs: unknown): ModelePreparation[] {
  if (!Array.isArray(valeurs)) return [];
  const modeles: ModelePreparation[] = [];
  for (const v of valeurs) {
    const r = lireModele(v);
    if (!r.ok || !r.valeur.id) continue;
    const { est_depart: _depart, ...champs } = r.valeur;
    modeles.push({
      ...champs,
      id: r.valeur.id,
      version_enregistrement: r.valeur.version_enregistrement ?? 1,
      modifie_le: r.valeur.modifie_le ?? '',
    });
  }
  return modeles;
}

export const clesModele = { piece: clePiece, preparatif: clePreparatif };
