// Whether a trip's visa file is ready for the consulate, for the trip and for each holder: every
// piece recorded is "Validé", a passport is there and valid long enough after the return (the rule
// the deadline watch uses), the appointment is set and not past, and the fees are paid. Pure.
import { MODULE_VISA } from '../core/catalogue/module2';
import type { ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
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

function evaluer(titulaire: string, pieces: readonly ValeursFiche[], voyage: ValeursFiche): DossierTitulaire {
  const bloquants: string[] = [];
  const manques: string[] = [];
  const retour = jourDepuisDate(voyage.date_retour);
  const manquantes = pieces.filter((p) => texte(p.statut) !== STATUTS.pieceValidee).length;

  if (pieces.length === 0) manques.push('Aucune pièce enregistrée.');
  else if (manquantes > 0)
    manques.push(`${textePiecesManquantes(manquantes)} (pas encore validée${manquantes > 1 ? 's' : ''}).`);

  const passeports = pieces.filter((p) => texte(p.type_piece) === PIECE_PASSEPORT);
  if (pieces.length > 0 && passeports.length === 0) manques.push('Passeport non enregistré.');
  for (const p of passeports) {
    const validite = jourDepuisDate(p.date_validite);
    const nom = texte(p.titulaire) === '' ? 'Passeport' : `Passeport de ${texte(p.titulaire)}`;
    if (validite === null) {
      manques.push(`${nom} : fin de validité non renseignée.`);
    } else if (retour !== null) {
      const requis = ajouterMois(retour, MOIS_VALIDITE_PASSEPORT_APRES_RETOUR);
      if (validite < requis) {
        bloquants.push(
          `${nom} valable jusqu'au ${dateDepuisJour(validite)} : il doit l'être jusqu'au ${dateDepuisJour(requis)}.`,
        );
      }
    }
  }

  const reste = pieces.reduce((total, p) => total + Math.max(0, nombreOuZero(p.reste_a_payer)), 0);
  if (reste > 0) manques.push('Frais restant à régler.');

  const etat: EtatDossier = bloquants.length > 0 ? 'bloqué' : manques.length > 0 ? 'incomplet' : 'prêt';
  return { titulaire, etat, pieces: pieces.length, manquantes, raisons: [...bloquants, ...manques] };
}

const RANG: Record<EtatDossier, number> = { bloqué: 0, incomplet: 1, prêt: 2 };

/**
 * The file of one trip. `pieces` are the trip's visa pieces; cancelled and training ones are left
 * out here. A piece without holder belongs to every holder; with holders, each holder's file is
 * evaluated alone and the trip takes the worst state.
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
  const titulaires = [...parTitulaire.values()].map((g) => evaluer(g.nom, g.pieces, voyage));

  // The appointment: the deposit pieces' dates (one per holder, or one for the trip). A deposit whose
  // date is past while the piece is not validated was missed; the date shown is the next one to come.
  const depots = retenues
    .filter((p) => texte(p.type_piece) === PIECE_RENDEZ_VOUS)
    .map((p) => ({ piece: p, jour: jourDepuisDate(p.date_rdv) }))
    .filter((d): d is { piece: ValeursFiche; jour: number } => d.jour !== null)
    .sort((a, b) => a.jour - b.jour);
  const aVenir = depots.find((d) => d.jour >= aujourdhui);
  const rendezVous = depots.length === 0 ? null : (aVenir ?? depots[depots.length - 1]).jour;
  const raisonsRdv: { bloque: boolean; texte: string }[] = [];
  if (retenues.length > 0 && depots.length === 0)
    raisonsRdv.push({ bloque: false, texte: 'Rendez-vous au consulat non fixé.' });
  for (const d of depots) {
    if (d.jour >= aujourdhui || texte(d.piece.statut) === STATUTS.pieceValidee) continue;
    const qui = texte(d.piece.titulaire) === '' ? '' : ` (${texte(d.piece.titulaire)})`;
    raisonsRdv.push({ bloque: true, texte: `Rendez-vous du ${dateDepuisJour(d.jour)}${qui} passé : à reprendre.` });
  }

  const global = evaluer('', retenues, voyage);
  const pire = titulaires.reduce<EtatDossier>((etat, t) => (RANG[t.etat] < RANG[etat] ? t.etat : etat), global.etat);
  const raisons = [
    ...raisonsRdv.filter((r) => r.bloque).map((r) => r.texte),
    ...global.raisons,
    ...raisonsRdv.filter((r) => !r.bloque).map((r) => r.texte),
  ];
  const etatRdv: EtatDossier = raisonsRdv.some((r) => r.bloque)
    ? 'bloqué'
    : raisonsRdv.length > 0
      ? 'incomplet'
      : 'prêt';
  const etat = RANG[etatRdv] < RANG[pire] ? etatRdv : pire;
  // Holders' own reasons (a passport each) reach the trip's list once.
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
