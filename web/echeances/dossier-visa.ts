// Whether a trip's visa file is ready for the consulate, for the trip and for each holder: every
// piece recorded is "Validé", a passport is there and valid long enough after the return (the rule
// the deadline watch uses; after the departure when the return is not known), the appointment is
// set and not past (or past and validated: the application went through), and the fees are paid. Pure.
import { MODULE_VISA } from '../core/catalogue/module2';
import type { ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
import { comparerNomsFr } from '../core/ordre-alphabetique';
import { ajouterMois, dateDepuisJour, jourDepuisDate } from './jours';
import { estAnnulee, MOIS_VALIDITE_PASSEPORT_APRES_RETOUR, PIECE_PASSEPORT, STATUTS } from './regles';

export type EtatDossier = 'prêt' | 'incomplet' | 'bloqué';

/** The piece whose date is the consulate appointment (the application's deposit). */
export const PIECE_RENDEZ_VOUS = 'Formulaire visa / TLS / VFS';

export interface DossierTitulaire {
  /** "" for the pieces of the whole trip when no holder is named. */
  titulaire: string;
  etat: EtatDossier;
  pieces: number;
  /** Pieces not yet "Validé". */
  manquantes: number;
  /** French reasons, most serious first. */
  raisons: string[];
}

export interface DossierVisa extends DossierTitulaire {
  /** One entry per named holder; empty when no piece names one. */
  titulaires: DossierTitulaire[];
  /** The appointment's date, "" when none. */
  rendezVous: string;
}

const texte = (v: unknown): string => (typeof v === 'string' ? v.trim() : typeof v === 'number' ? String(v) : '');
const cleTitulaire = (v: unknown) => texte(v).toLowerCase().replace(/\s+/g, ' ');

/** "3 pièces manquantes", "1 pièce manquante". */
export const textePiecesManquantes = (n: number) => (n === 1 ? '1 pièce manquante' : `${n} pièces manquantes`);
export const texteEtatDossier = (etat: EtatDossier) => `Dossier visa : ${etat}`;

/** The date a passport must last until, and the words that say which trip date it is counted from. */
function exigencePasseport(voyage: ValeursFiche): { requis: number; depuis: string } | null {
  const retour = jourDepuisDate(voyage.date_retour);
  // Without a return date the departure is the least the passport must cover: a shorter check
  // still catches a passport that runs out before the trip.
  const depart = jourDepuisDate(voyage.date_depart);
  const base = retour ?? depart;
  if (base === null) return null;
  const mois = MOIS_VALIDITE_PASSEPORT_APRES_RETOUR;
  return {
    requis: ajouterMois(base, mois),
    depuis: retour !== null ? `${mois} mois après le retour` : `${mois} mois après le départ, faute de date de retour`,
  };
}

type Raison = { bloque: boolean; texte: string };

/** The appointment's reasons for a set of pieces: none set, or one past and not validated (missed). */
function raisonsRendezVous(pieces: readonly ValeursFiche[], aujourdhui: number): Raison[] {
  const depots = depotsDates(pieces);
  const raisons: Raison[] = [];
  if (pieces.length > 0 && depots.length === 0)
    raisons.push({ bloque: false, texte: 'Rendez-vous au consulat non fixé.' });
  for (const d of depots) {
    if (d.jour >= aujourdhui || texte(d.piece.statut) === STATUTS.pieceValidee) continue;
    const qui = texte(d.piece.titulaire) === '' ? '' : ` (${texte(d.piece.titulaire)})`;
    raisons.push({ bloque: true, texte: `Rendez-vous du ${dateDepuisJour(d.jour)}${qui} passé : à reprendre.` });
  }
  return raisons;
}

/** The deposit pieces with a date, by date then holder: the same order whatever the storage's. */
function depotsDates(pieces: readonly ValeursFiche[]) {
  return pieces
    .filter((p) => texte(p.type_piece) === PIECE_RENDEZ_VOUS)
    .map((p) => ({ piece: p, jour: jourDepuisDate(p.date_rdv) }))
    .filter((d): d is { piece: ValeursFiche; jour: number } => d.jour !== null)
    .sort((a, b) => a.jour - b.jour || comparerNomsFr(texte(a.piece.titulaire), texte(b.piece.titulaire)));
}

/**
 * One file: its pieces, the appointment's reasons and the passport rule. Reasons in a fixed order:
 * what blocks first (missed appointment, short passport), then what is missing (pieces, passport,
 * validity, fees, appointment).
 */
function evaluer(
  titulaire: string,
  pieces: readonly ValeursFiche[],
  voyage: ValeursFiche,
  aujourdhui: number,
): DossierTitulaire {
  const rdv = raisonsRendezVous(pieces, aujourdhui);
  const bloquants: string[] = rdv.filter((r) => r.bloque).map((r) => r.texte);
  const manques: string[] = [];
  const exigence = exigencePasseport(voyage);
  const manquantes = pieces.filter((p) => texte(p.statut) !== STATUTS.pieceValidee).length;

  if (pieces.length === 0) manques.push('Aucune pièce enregistrée.');
  else if (manquantes > 0)
    manques.push(`${textePiecesManquantes(manquantes)} (pas encore validée${manquantes > 1 ? 's' : ''}).`);

  const passeports = pieces
    .filter((p) => texte(p.type_piece) === PIECE_PASSEPORT)
    .sort((a, b) => comparerNomsFr(texte(a.titulaire), texte(b.titulaire)));
  if (pieces.length > 0 && passeports.length === 0) manques.push('Passeport non enregistré.');
  if (passeports.length > 0 && exigence === null)
    manques.push('Dates du voyage non renseignées : validité du passeport non vérifiée.');
  for (const p of passeports) {
    const validite = jourDepuisDate(p.date_validite);
    const nom = texte(p.titulaire) === '' ? 'Passeport' : `Passeport de ${texte(p.titulaire)}`;
    if (validite === null) {
      manques.push(`${nom} : fin de validité non renseignée.`);
    } else if (exigence !== null && validite < exigence.requis) {
      bloquants.push(
        `${nom} valable jusqu'au ${dateDepuisJour(validite)} : il doit l'être jusqu'au ${dateDepuisJour(exigence.requis)} (${exigence.depuis}).`,
      );
    }
  }

  const reste = pieces.reduce((total, p) => total + Math.max(0, nombreOuZero(p.reste_a_payer)), 0);
  if (reste > 0) manques.push('Frais restant à régler.');
  manques.push(...rdv.filter((r) => !r.bloque).map((r) => r.texte));

  const etat: EtatDossier = bloquants.length > 0 ? 'bloqué' : manques.length > 0 ? 'incomplet' : 'prêt';
  return { titulaire, etat, pieces: pieces.length, manquantes, raisons: [...bloquants, ...manques] };
}

const RANG: Record<EtatDossier, number> = { bloqué: 0, incomplet: 1, prêt: 2 };

/**
 * The file of one trip. `pieces` are the trip's visa pieces; cancelled and training ones are left
 * out here. A piece without holder (the appointment, the fees of the whole trip) belongs to every
 * holder; with holders, each holder's file is evaluated alone and the trip takes the worst state.
 * Holders come by name, so the order never depends on how the pieces were stored.
 */
export function evaluerDossierVisa(
  voyage: ValeursFiche,
  pieces: readonly ValeursFiche[],
  aujourdhui: number,
): DossierVisa {
  const retenues = pieces.filter((p) => p.est_formation !== true && !estAnnulee(p));
  const communes = retenues.filter((p) => cleTitulaire(p.titulaire) === '');
  const parTitulaire = new Map<string, { nom: string; pieces: ValeursFiche[] }>();
  for (const p of retenues) {
    const cle = cleTitulaire(p.titulaire);
    if (cle === '') continue;
    const groupe = parTitulaire.get(cle) ?? { nom: texte(p.titulaire), pieces: [...communes] };
    groupe.pieces.push(p);
    parTitulaire.set(cle, groupe);
  }
  const titulaires = [...parTitulaire.values()]
    .sort((a, b) => comparerNomsFr(a.nom, b.nom))
    .map((g) => evaluer(g.nom, g.pieces, voyage, aujourdhui));

  // The date shown is the next appointment to come, else the last one.
  const depots = depotsDates(retenues);
  const aVenir = depots.find((d) => d.jour >= aujourdhui);
  const rendezVous = depots.length === 0 ? null : (aVenir ?? depots[depots.length - 1]).jour;

  const global = evaluer('', retenues, voyage, aujourdhui);
  const etat = titulaires.reduce<EtatDossier>((e, t) => (RANG[t.etat] < RANG[e] ? t.etat : e), global.etat);
  const raisons = [...global.raisons];
  // Holders' own reasons (a passport each) reach the trip's list once, after the trip's.
  for (const t of titulaires)
    for (const r of t.raisons) if (!raisons.includes(r) && !r.includes('pièce')) raisons.push(`${t.titulaire} : ${r}`);
  return { ...global, etat, raisons, titulaires, rendezVous: rendezVous === null ? '' : dateDepuisJour(rendezVous) };
}

/** The files of every trip by code, in one pass over the visa table (the dashboard's budget). */
export function dossiersParVoyage(
  voyages: Iterable<ValeursFiche>,
  pieces: readonly ValeursFiche[],
  aujourdhui: number,
): Map<string, DossierVisa> {
  const parCode = new Map<string, ValeursFiche[]>();
  for (const p of pieces) {
    const code = texte(p.code_voyage);
    const liste = parCode.get(code);
    if (liste) liste.push(p);
    else parCode.set(code, [p]);
  }
  const dossiers = new Map<string, DossierVisa>();
  for (const v of voyages) {
    const code = texte(v.code_voyage);
    if (code !== '' && !dossiers.has(code))
      dossiers.set(code, evaluerDossierVisa(v, parCode.get(code) ?? [], aujourdhui));
  }
  return dossiers;
}

export const TABLE_PIECES = MODULE_VISA.table;
