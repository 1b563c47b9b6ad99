// What applying a template to a trip creates: the visa pieces (one per traveller where the template
// says so) and the preparation items, dated from the departure, minus what the trip already holds
// (same piece type and holder; same category and item). Pure: the preview shows this plan and the
// write stores exactly it.
import { calculerChamps, genererCode } from '../core/catalogue/champs';
import { MODULE_VISA } from '../core/catalogue/module2';
import { MODULE_SANTE } from '../core/catalogue/module4';
import { texteSur } from '../core/catalogue/texte-sur';
import type { ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
import { dateDuJour } from '../core/dates/dates';
import { dateDepuisJour, jourDepuisDate } from '../echeances/jours';
import { clesModele, type ModelePreparation } from './modele';

/** Written where the template leaves a required text empty: the user completes it on the record. */
export const A_PRECISER = 'À préciser';
export const STATUT_PIECE_NOUVELLE = 'À réunir';
export const STATUT_PREPARATIF_NOUVEAU = 'À faire';
export const AVERTISSEMENT_SANS_DEPART =
  'Le voyage n’a pas de date de départ : les dates sont comptées à partir d’aujourd’hui. Renseignez le départ du voyage pour des échéances justes.';
/** Holders a preview may name: more travellers than this is a typing error. */
export const VOYAGEURS_MAX = 30;

const pluriel = (n: number, singulier: string, pluriel: string) => (n > 1 ? pluriel : singulier);

/** The preview's summary, "17 fiches à créer pour 2 voyageurs", with its plurals. */
export const resumeACreer = (aCreer: number, voyageurs: number) =>
  `${aCreer} ${pluriel(aCreer, 'fiche', 'fiches')} à créer pour ${voyageurs} ${pluriel(voyageurs, 'voyageur', 'voyageurs')}`;

/** What the summary adds for records already there: " · 3 déjà présentes, laissées telles quelles". */
export const resumeDejaPresentes = (n: number) =>
  n === 0
    ? ''
    : ` · ${n} ${pluriel(n, 'déjà présente, laissée telle quelle', 'déjà présentes, laissées telles quelles')}`;

export interface LignePlan {
  table: 'dossiers_visa' | 'sante_bagages';
  libelle: string;
  titulaire: string;
  date: string;
  /** Already on the trip: nothing is created for it. */
  present: boolean;
  /** The record to create (absent when `present`). */
  fiche?: ValeursFiche;
}

export interface PlanApplication {
  codeVoyage: string;
  titulaires: string[];
  /** The trip has no departure date: every date is today's, which the preview says. */
  sansDepart: boolean;
  lignes: LignePlan[];
  aCreer: number;
  dejaPresentes: number;
}

const texte = (v: unknown) => texteSur(v).trim();
const normaliser = (v: unknown) => texte(v).toLocaleLowerCase('fr').replace(/\s+/g, ' ');

/** The holders a trip starts with: its traveller's name alone, or "Voyageur 1" … "Voyageur n". */
export function titulairesParDefaut(voyage: ValeursFiche): string[] {
  const nombre = Math.min(VOYAGEURS_MAX, Math.max(1, Math.floor(nombreOuZero(voyage.nb_voyageurs))));
  if (nombre === 1) return [texte(voyage.voyageur_nom)];
  return Array.from({ length: nombre }, (_v, i) => `Voyageur ${i + 1}`);
}

/** Holders trimmed, without repeats (whatever the case); one empty holder means the whole trip. */
export function nettoyerTitulaires(titulaires: readonly string[]): string[] {
  const vus = new Set<string>();
  const propres: string[] = [];
  for (const t of titulaires.slice(0, VOYAGEURS_MAX)) {
    const nom = t.trim().replace(/\s+/g, ' ');
    if (vus.has(nom.toLocaleLowerCase('fr'))) continue;
    vus.add(nom.toLocaleLowerCase('fr'));
    propres.push(nom);
  }
  const nommes = propres.filter((t) => t !== '');
  return nommes.length > 0 ? nommes : [''];
}

export interface EntreePlan {
  modele: ModelePreparation;
  voyage: ValeursFiche;
  /** The trip's current visa pieces and preparation items (training records left out by the caller). */
  pieces: readonly ValeursFiche[];
  preparatifs: readonly ValeursFiche[];
  titulaires: readonly string[];
  maintenant?: Date;
}

export function planifierApplication(e: EntreePlan): PlanApplication {
  const maintenant = e.maintenant ?? new Date();
  const codeVoyage = texte(e.voyage.code_voyage);
  const titulaires = nettoyerTitulaires(e.titulaires);
  const unSeul = titulaires.length === 1;
  const depart = jourDepuisDate(e.voyage.date_depart);
  const dateAvant = (jours: number) => (depart === null ? dateDuJour(maintenant) : dateDepuisJour(depart - jours));

  const piecesPresentes = new Set(e.pieces.map((p) => `${texte(p.type_piece)}\u0000${normaliser(p.titulaire)}`));
  const preparatifsPresents = new Set(
    e.preparatifs.map((p) =>
      clesModele.preparatif({ categorie_prep: texte(p.categorie_prep), designation: texte(p.designation) }),
    ),
  );
  // Codes follow the clock's last digits, one step per record, so that one application gives distinct codes.
  let rang = 0;
  const code = (prefixe: string) => genererCode(prefixe, new Date(maintenant.getTime() + rang++));

  const lignes: LignePlan[] = [];
  for (const p of e.modele.pieces) {
    for (const titulaire of p.par_voyageur ? titulaires : ['']) {
      const cle = (t: string) => `${p.type_piece}\u0000${normaliser(t)}`;
      // With one traveller, a piece for the whole trip is that traveller's, and the other way round.
      const present =
        piecesPresentes.has(cle(titulaire)) ||
        (unSeul && (piecesPresentes.has(cle('')) || piecesPresentes.has(cle(titulaires[0]))));
      const date = dateAvant(p.jours_avant_depart);
      const ligne: LignePlan = { table: 'dossiers_visa', libelle: p.type_piece, titulaire, date, present };
      if (!present) {
        ligne.fiche = calculerChamps(MODULE_VISA, {
          reference_piece: code('CAI'),
          code_voyage: codeVoyage,
          type_piece: p.type_piece,
          titulaire,
          organisme: p.organisme || A_PRECISER,
          date_rdv: date,
          quantite: 1,
          prix_unitaire: p.frais,
          montant_verse: 0,
          statut: STATUT_PIECE_NOUVELLE,
          observations: p.observations,
        });
      }
      lignes.push(ligne);
    }
  }
  const nombreVoyageurs = titulaires.filter((t) => t !== '').length || 1;
  for (const p of e.modele.preparatifs) {
    const present = preparatifsPresents.has(clesModele.preparatif(p));
    const date = dateAvant(p.jours_avant_depart);
    const ligne: LignePlan = { table: 'sante_bagages', libelle: p.designation, titulaire: '', date, present };
    if (!present) {
      ligne.fiche = calculerChamps(MODULE_SANTE, {
        reference_prep: code('SAN'),
        date_echeance: date,
        code_voyage: codeVoyage,
        categorie_prep: p.categorie_prep,
        designation: p.designation,
        lieu_centre: A_PRECISER,
        quantite: p.par_voyageur ? nombreVoyageurs : 1,
        prix_unitaire: 0,
        statut: STATUT_PREPARATIF_NOUVEAU,
        observations: p.observations,
      });
    }
    lignes.push(ligne);
  }
  const aCreer = lignes.filter((l) => !l.present).length;
  return { codeVoyage, titulaires, sansDepart: depart === null, lignes, aCreer, dejaPresentes: lignes.length - aCreer };
}
