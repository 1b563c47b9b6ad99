// The home dashboard's figures: one card per trip still in preparation, with its countdown, money,
// progress of the other modules and its next deadlines, and the counts of late and urgent items.
import { MODULE_VISA } from '../core/catalogue/module2';
import { MODULE_VOLS } from '../core/catalogue/module3';
import { MODULE_SANTE } from '../core/catalogue/module4';
import type { ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
import { ficheSansTaux } from '../core/devises/affichage';
import { dossiersParVoyage, type DossierVisa } from './dossier-visa';
import { jourDepuisDate } from './jours';
import {
  calculerEcheances,
  compterParSeverite,
  fichesDe,
  indexerVoyages,
  STATUTS,
  type Echeance,
  type EntreeEcheances,
  type Severite,
  voyagesDe,
} from './regles';
import { texteOuNombre } from '../core/valeurs-lues';

/** Cards on the home screen: the nearest departures; the Échéances screen lists every trip. */
export const CARTES_ACCUEIL_MAX = 12;

/** Deadlines listed on each card. */
export const ECHEANCES_PAR_CARTE = 3;

export interface Avancement {
  faits: number;
  total: number;
}

export interface CarteVoyage {
  ficheId: string;
  code: string;
  destination: string;
  voyageur: string;
  dateDepart: string;
  dateRetour: string;
  /** "J-42", "Jour J", "J+3" (already left), or "" without a departure date. */
  compteARebours: string;
  joursAvantDepart: number | null;
  voyageurs: number;
  finance: number;
  attendu: number;
  /** A budget or financed amount is in another currency without rate: the bar leaves it out and says so. */
  sansTaux: boolean;
  pieces: Avancement;
  reservations: Avancement;
  preparatifs: Avancement;
  prochaines: Echeance[];
  /** Items of the trip beyond the ones shown ("+N autres"). */
  autresEcheances: number;
  /** A passport or piece that expires too soon, when it is not among the items shown. */
  alertesValidite: Echeance[];
  statut: string;
  /** Whether the visa file is ready for the consulate. */
  dossier: DossierVisa;
}

export interface Tableau {
  cartes: CarteVoyage[];
  /** Items up to 30 days away, and overdue ones: what the dashboard shows. */
  echeances: Echeance[];
  comptes: Record<Severite, number>;
  /** Every item to come, however far (calendar file and schedule PDF); computed when first read. */
  readonly futures: Echeance[];
}

export function compteARebours(joursAvantDepart: number | null): string {
  if (joursAvantDepart === null) return '';
  if (joursAvantDepart > 0) return `J-${joursAvantDepart}`;
  if (joursAvantDepart === 0) return 'Jour J';
  return `J+${-joursAvantDepart}`;
}

function avancements(fiches: readonly ValeursFiche[], fait: string): Map<string, Avancement> {
  const parVoyage = new Map<string, Avancement>();
  for (const f of fiches) {
    const code = texteOuNombre(f.code_voyage);
    const a = parVoyage.get(code) ?? { faits: 0, total: 0 };
    a.total++;
    if (texteOuNombre(f.statut) === fait) a.faits++;
    parVoyage.set(code, a);
  }
  return parVoyage;
}

const vide = (): Avancement => ({ faits: 0, total: 0 });

export function calculerTableau(entree: EntreeEcheances): Tableau {
  const echeances = calculerEcheances(entree);
  const { actifs } = indexerVoyages(voyagesDe(entree));
  const fichesPieces = fichesDe(entree, MODULE_VISA);
  const pieces = avancements(fichesPieces, STATUTS.pieceValidee);
  const dossiers = dossiersParVoyage(actifs.values(), fichesPieces, entree.aujourdhui);
  const reservations = avancements(fichesDe(entree, MODULE_VOLS), STATUTS.reservationConfirmee);
  const preparatifs = avancements(fichesDe(entree, MODULE_SANTE), STATUTS.preparatifFait);
  const prochaines = new Map<string, Echeance[]>();
  const totaux = new Map<string, number>();
  const alertes = new Map<string, Echeance[]>();
  for (const e of echeances) {
    const liste = prochaines.get(e.codeVoyage) ?? [];
    if (liste.length < ECHEANCES_PAR_CARTE) liste.push(e);
    else if (e.regle === 'validite_passeport' || e.regle === 'validite_piece')
      alertes.set(e.codeVoyage, [...(alertes.get(e.codeVoyage) ?? []), e]);
    prochaines.set(e.codeVoyage, liste);
    totaux.set(e.codeVoyage, (totaux.get(e.codeVoyage) ?? 0) + 1);
  }

  const cartes: CarteVoyage[] = [...actifs.entries()].map(([code, v]) => {
    const depart = jourDepuisDate(v.date_depart);
    const joursAvantDepart = depart === null ? null : depart - entree.aujourdhui;
    return {
      ficheId: texteOuNombre(v.id),
      code,
      destination: texteOuNombre(v.destination),
      voyageur: texteOuNombre(v.voyageur_nom),
      dateDepart: texteOuNombre(v.date_depart),
      dateRetour: texteOuNombre(v.date_retour),
      compteARebours: compteARebours(joursAvantDepart),
      joursAvantDepart,
      voyageurs: nombreOuZero(v.nb_voyageurs),
      finance: nombreOuZero(v.montant_verse),
      attendu: nombreOuZero(v.montant_attendu),
      sansTaux: ficheSansTaux(v),
      pieces: pieces.get(code) ?? vide(),
      reservations: reservations.get(code) ?? vide(),
      preparatifs: preparatifs.get(code) ?? vide(),
      prochaines: prochaines.get(code) ?? [],
      autresEcheances: (totaux.get(code) ?? 0) - (prochaines.get(code)?.length ?? 0),
      alertesValidite: alertes.get(code) ?? [],
      statut: texteOuNombre(v.statut),
      dossier: dossiers.get(code) as DossierVisa,
    };
  });
  // The nearest departure first; trips without a date last.
  const rang = (c: CarteVoyage) => c.joursAvantDepart ?? Number.MAX_SAFE_INTEGER;
  cartes.sort((a, b) => rang(a) - rang(b) || (a.code < b.code ? -1 : a.code > b.code ? 1 : 0));
  const tableau = { cartes, echeances, comptes: compterParSeverite(echeances) } as Tableau;
  // Not enumerable: the dashboard's copies and comparisons leave it out, and only an export pays for it.
  let futures: Echeance[] | undefined;
  Object.defineProperty(tableau, 'futures', {
    enumerable: false,
    get: () => (futures ??= calculerEcheances({ ...entree, portee: 'toutes' })),
  });
  return tableau;
}

/** Share of the money raised, 0 to 1 (1 when nothing is needed). */
export function partFinancee(carte: Pick<CarteVoyage, 'finance' | 'attendu'>): number {
  if (carte.attendu <= 0) return 1;
  return Math.min(1, Math.max(0, carte.finance / carte.attendu));
}
