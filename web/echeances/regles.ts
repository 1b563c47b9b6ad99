// Deadline rules: from the five modules' records and today's date, the dated items that a family
// preparing a trip must act on, each with its trip, its record, its severity and a French sentence.
// Pure: the records come in as plain objects, the clock as a day number.
import { estEntree } from '../core/catalogue/indicateurs';
import { MODULE_VOYAGES } from '../core/catalogue/module1';
import { MODULE_VISA } from '../core/catalogue/module2';
import { MODULE_VOLS } from '../core/catalogue/module3';
import { MODULE_SANTE } from '../core/catalogue/module4';
import { MODULE_BUDGET } from '../core/catalogue/module5';
import type { DefinitionModule, IdModule, ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
import { formaterMontant } from '../core/montants';
import { ficheSansTaux, texteMontantFiche } from '../core/devises/affichage';
import { ajouterMois, dateDepuisJour, jourDepuisDate } from './jours';
import { texteOuNombre } from '../core/valeurs-lues';
import { estAnnulee, indexerVoyages, STATUT_VOYAGE_EFFECTUE } from '../core/catalogue/voyages-actifs';

export { estAnnulee, indexerVoyages, voyageActif, type IndexVoyages } from '../core/catalogue/voyages-actifs';

/** Most embassies want a passport valid this many months after the return. */
export const MOIS_VALIDITE_PASSEPORT_APRES_RETOUR = 6;
/** A booking still unconfirmed this many days before departure may be lost, or the visa file lacks it. */
export const JOURS_CONFIRMATION_AVANT_DEPART = 21;
/** Money still to raise is flagged once departure is this close. */
export const JOURS_FINANCEMENT_AVANT_DEPART = 30;
/** An item this many days away or fewer (today included) is urgent. */
export const JOURS_URGENT = 7;
/** An item further away than this is not shown yet. */
export const JOURS_A_VENIR = 30;

export type Severite = 'En retard' | 'Urgent' | 'À venir';
/** Most pressing first: the order of groups, counts and sorting. */
export const SEVERITES: readonly Severite[] = ['En retard', 'Urgent', 'À venir'];

/** Status options of the catalogue that the rules read (a test checks each is an option of its module). */
export const STATUTS = {
  voyageEffectue: STATUT_VOYAGE_EFFECTUE,
  voyageEnPreparation: 'En préparation',
  pieceValidee: 'Validé',
  reservationConfirmee: 'Confirmé',
  preparatifFait: 'Fait / Dans valise',
  depensePrevue: 'Prévu',
} as const;

/** The passport option of module 2's `type_piece`. */
export const PIECE_PASSEPORT = 'Passeport biométrique';

export type IdRegle =
  | 'financement'
  | 'dates_voyage'
  | 'rdv_visa'
  | 'validite_piece'
  | 'validite_passeport'
  | 'confirmation_reservation'
  | 'preparatif'
  | 'depense';

export interface Echeance {
  /** Stable across computations: "{module id}:{record id}:{rule}". */
  cle: string;
  regle: IdRegle;
  severite: Severite;
  /** Day number and "JJ/MM/AAAA" of the deadline. */
  jour: number;
  date: string;
  /** Days from today to the deadline; negative when it is past. */
  joursRestants: number;
  codeVoyage: string;
  moduleId: IdModule;
  table: string;
  ficheId: string;
  /** The record's reference: its first list column. */
  reference: string;
  /** The French sentence; written on first read, since most items of a large base are never shown. */
  readonly phrase: string;
}

type ChampsEcheance = Omit<Echeance, 'phrase'>;

/** An item whose sentence is built when first read. */
class EcheanceCalculee implements Echeance {
  private texte: string | undefined;
  constructor(
    champs: ChampsEcheance,
    private readonly rediger: () => string,
  ) {
    Object.assign(this, champs);
  }
  declare cle: string;
  declare regle: IdRegle;
  declare severite: Severite;
  declare jour: number;
  declare date: string;
  declare joursRestants: number;
  declare codeVoyage: string;
  declare moduleId: IdModule;
  declare table: string;
  declare ficheId: string;
  declare reference: string;
  get phrase(): string {
    if (this.texte === undefined) this.texte = this.rediger();
    return this.texte;
  }
  toJSON(): Echeance {
    return { ...(this as ChampsEcheance), phrase: this.phrase };
  }
}

export interface EntreeEcheances {
  /** Records by table name; tables left out count as empty. */
  tables: Readonly<Record<string, readonly ValeursFiche[] | undefined>>;
  /** Today as a day number (`jourDuJour`). */
  aujourdhui: number;
  devise: string;
  /** "fenetre" (the dashboard): items up to 30 days away; "toutes" (exports): every item to come. */
  portee?: 'fenetre' | 'toutes';
}

/** Severity of a deadline `joursRestants` days away, or null when it is too far to show. */
export function severiteDepuisJours(joursRestants: number): Severite | null {
  if (joursRestants < 0) return 'En retard';
  if (joursRestants <= JOURS_URGENT) return 'Urgent';
  if (joursRestants <= JOURS_A_VENIR) return 'À venir';
  return null;
}

/** Training records never count; examples do, as in the lists. */
const compte = (fiche: ValeursFiche) => fiche.est_formation !== true && !estAnnulee(fiche);

export function fichesDe(entree: EntreeEcheances, module: DefinitionModule): ValeursFiche[] {
  return (entree.tables[module.table] ?? []).filter(compte);
}

/** Trips of the base, cancelled ones included (their records raise nothing); training trips never. */
export const voyagesDe = (entree: EntreeEcheances) =>
  (entree.tables[MODULE_VOYAGES.table] ?? []).filter((v) => v.est_formation !== true);

function reference(module: DefinitionModule, fiche: ValeursFiche): string {
  const valeur = texteOuNombre(fiche[module.colonnes[0]]);
  return valeur !== '' ? valeur : texteOuNombre(fiche.id).slice(0, 8);
}

const entreParentheses = (v: unknown) => (texteOuNombre(v) === '' ? '' : ` (${texteOuNombre(v)})`);

/** Computes every item, most pressing first: by date, then severity. */
export function calculerEcheances(entree: EntreeEcheances): Echeance[] {
  const { aujourdhui, devise } = entree;
  const index = indexerVoyages(voyagesDe(entree));
  const echeances: Echeance[] = [];

  const ajouter = (
    module: DefinitionModule,
    fiche: ValeursFiche,
    regle: IdRegle,
    jour: number,
    phrase: () => string,
    auMoinsAVenir = false,
  ) => {
    const joursRestants = jour - aujourdhui;
    const severite =
      severiteDepuisJours(joursRestants) ?? (auMoinsAVenir || entree.portee === 'toutes' ? 'À venir' : null);
    if (!severite) return;
    const ficheId = texteOuNombre(fiche.id);
    const champs: ChampsEcheance = {
      cle: `${module.id}:${ficheId}:${regle}`,
      regle,
      severite,
      jour,
      date: dateDepuisJour(jour),
      joursRestants,
      codeVoyage: texteOuNombre(fiche.code_voyage),
      moduleId: module.id as IdModule,
      table: module.table,
      ficheId,
      reference: reference(module, fiche),
    };
    echeances.push(new EcheanceCalculee(champs, phrase));
  };

  // Module 1: money still to raise close to departure; a return before the departure.
  for (const voyage of index.actifs.values()) {
    const depart = jourDepuisDate(voyage.date_depart);
    const retour = jourDepuisDate(voyage.date_retour);
    const reste = Math.max(0, nombreOuZero(voyage.montant_attendu) - nombreOuZero(voyage.montant_verse));
    // An amount in another currency without rate makes the rest unknown: said, never guessed.
    const sansTaux = ficheSansTaux(voyage);
    const financementProche = depart !== null && depart - aujourdhui <= JOURS_FINANCEMENT_AVANT_DEPART;
    if (depart !== null && (reste > 0 || sansTaux) && (financementProche || entree.portee === 'toutes')) {
      ajouter(MODULE_VOYAGES, voyage, 'financement', depart, () =>
        sansTaux
          ? `Reste à réunir inconnu (taux de change manquant) avant le départ du ${dateDepuisJour(depart)}${entreParentheses(voyage.destination)}.`
          : `Reste à réunir ${formaterMontant(reste, devise)} avant le départ du ${dateDepuisJour(depart)}${entreParentheses(voyage.destination)}.`,
      );
    }
    if (depart !== null && retour !== null && retour < depart) {
      // A data error is always shown and counts as late: every other rule of the trip reads these dates.
      const champs: ChampsEcheance = {
        cle: `${MODULE_VOYAGES.id}:${texteOuNombre(voyage.id)}:dates_voyage`,
        regle: 'dates_voyage',
        severite: 'En retard',
        jour: depart,
        date: dateDepuisJour(depart),
        joursRestants: depart - aujourdhui,
        codeVoyage: texteOuNombre(voyage.code_voyage),
        moduleId: 'module1',
        table: MODULE_VOYAGES.table,
        ficheId: texteOuNombre(voyage.id),
        reference: reference(MODULE_VOYAGES, voyage),
      };
      echeances.push(
        new EcheanceCalculee(
          champs,
          () =>
            `Date de retour ${dateDepuisJour(retour)} antérieure au départ du ${dateDepuisJour(depart)} : dates du voyage à corriger.`,
        ),
      );
    }
  }

  const voyageDe = (fiche: ValeursFiche) => index.actifs.get(texteOuNombre(fiche.code_voyage));
  const voyageTermine = (fiche: ValeursFiche) => index.termines.has(texteOuNombre(fiche.code_voyage));

  // Module 2: appointments and deposits not yet done; pieces that will not be valid for the whole trip.
  for (const piece of fichesDe(entree, MODULE_VISA)) {
    if (voyageTermine(piece)) continue;
    const typePiece = texteOuNombre(piece.type_piece) || 'Pièce';
    // A family's pieces of one type differ by their holder only.
    const deQui = texteOuNombre(piece.titulaire) === '' ? '' : ` de ${texteOuNombre(piece.titulaire)}`;
    const rdv = jourDepuisDate(piece.date_rdv);
    if (rdv !== null && texteOuNombre(piece.statut) !== STATUTS.pieceValidee) {
      ajouter(
        MODULE_VISA,
        piece,
        'rdv_visa',
        rdv,
        () =>
          `RDV / dépôt « ${typePiece} »${deQui} le ${dateDepuisJour(rdv)}${entreParentheses(piece.organisme)}, pièce non validée.`,
      );
    }
    // Validity is checked whatever the piece's status: a validated passport still expires.
    const voyage = voyageDe(piece);
    const validite = jourDepuisDate(piece.date_validite);
    const depart = voyage ? jourDepuisDate(voyage.date_depart) : null;
    const retour = voyage ? jourDepuisDate(voyage.date_retour) : null;
    if (validite === null || depart === null || retour === null) continue;
    if (typePiece === PIECE_PASSEPORT) {
      const requis = ajouterMois(retour, MOIS_VALIDITE_PASSEPORT_APRES_RETOUR);
      if (validite < requis) {
        ajouter(
          MODULE_VISA,
          piece,
          'validite_passeport',
          depart,
          () =>
            `Passeport${deQui} valable jusqu'au ${dateDepuisJour(validite)} : il doit l'être jusqu'au ${dateDepuisJour(requis)}, ${MOIS_VALIDITE_PASSEPORT_APRES_RETOUR} mois après le retour du ${dateDepuisJour(retour)}. À renouveler avant le départ.`,
          true,
        );
      }
    } else if (validite < retour) {
      ajouter(
        MODULE_VISA,
        piece,
        'validite_piece',
        depart,
        () =>
          `« ${typePiece} »${deQui} valable jusqu'au ${dateDepuisJour(validite)}, avant le retour du ${dateDepuisJour(retour)} : à renouveler avant le départ.`,
        true,
      );
    }
  }

  // Module 3: bookings still unconfirmed as departure nears.
  for (const resa of fichesDe(entree, MODULE_VOLS)) {
    if (texteOuNombre(resa.statut) === STATUTS.reservationConfirmee) continue;
    const voyage = voyageDe(resa);
    const depart = voyage ? jourDepuisDate(voyage.date_depart) : null;
    if (depart === null) continue;
    const limite = depart - JOURS_CONFIRMATION_AVANT_DEPART;
    ajouter(
      MODULE_VOLS,
      resa,
      'confirmation_reservation',
      limite,
      () =>
        `« ${texteOuNombre(resa.type_service) || 'Réservation'} »${entreParentheses(resa.compagnie_hotel)} non confirmé : à confirmer avant le ${dateDepuisJour(limite)}, ${JOURS_CONFIRMATION_AVANT_DEPART} jours avant le départ du ${dateDepuisJour(depart)}.`,
    );
  }

  // Module 4: preparation items whose deadline nears and that are not done.
  for (const prep of fichesDe(entree, MODULE_SANTE)) {
    if (voyageTermine(prep) || texteOuNombre(prep.statut) === STATUTS.preparatifFait) continue;
    const limite = jourDepuisDate(prep.date_echeance);
    if (limite === null) continue;
    ajouter(
      MODULE_SANTE,
      prep,
      'preparatif',
      limite,
      () =>
        `« ${texteOuNombre(prep.designation) || texteOuNombre(prep.categorie_prep) || 'Préparatif'} »${entreParentheses(prep.categorie_prep)} à terminer avant le ${dateDepuisJour(limite)}.`,
    );
  }

  // Module 5: planned spending, not yet paid, due on or before the departure.
  for (const mvt of fichesDe(entree, MODULE_BUDGET)) {
    if (estEntree(mvt) || texteOuNombre(mvt.statut) !== STATUTS.depensePrevue) continue;
    const voyage = voyageDe(mvt);
    const depart = voyage ? jourDepuisDate(voyage.date_depart) : null;
    const date = jourDepuisDate(mvt.date_mvt);
    if (depart === null || date === null || date > depart) continue;
    ajouter(
      MODULE_BUDGET,
      mvt,
      'depense',
      date,
      () =>
        `Dépense prévue « ${texteOuNombre(mvt.designation) || texteOuNombre(mvt.categorie_depense) || 'Dépense'} » de ${texteMontantFiche(mvt, 'montant_mvt', devise)} à régler le ${dateDepuisJour(date)}, avant le départ du ${dateDepuisJour(depart)}.`,
    );
  }

  return echeances.sort(comparerEcheances);
}

const RANG_SEVERITE: Record<Severite, number> = { 'En retard': 0, Urgent: 1, 'À venir': 2 };

/** By date, then severity, then key (stable from one computation to the next). */
export function comparerEcheances(a: Echeance, b: Echeance): number {
  return (
    a.jour - b.jour ||
    RANG_SEVERITE[a.severite] - RANG_SEVERITE[b.severite] ||
    (a.cle < b.cle ? -1 : a.cle > b.cle ? 1 : 0)
  );
}

/** Number of items per severity. */
export function compterParSeverite(echeances: readonly Echeance[]): Record<Severite, number> {
  const comptes: Record<Severite, number> = { 'En retard': 0, Urgent: 0, 'À venir': 0 };
  for (const e of echeances) comptes[e.severite]++;
  return comptes;
}
