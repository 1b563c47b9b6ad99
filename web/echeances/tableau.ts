// The home dashboard's figures: one card per trip still in preparation, with its countdown, money,
// progress of the other modules and its next deadlines, and the counts of late and urgent items.
import { MODULE_VISA } from '../core/catalogue/module2';
import { MODULE_VOLS } from '../core/catalogue/module3';
import { MODULE_SANTE } from '../core/catalogue/module4';
import type { ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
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
  pieces: Avancement;
  reservations: Avancement;
  preparatifs: Avancement;
  prochaines: Echeance[];
  statut: string;
}

export interface Tableau {
  cartes: CarteVoyage[];
  echeances: Echeance[];
  comptes: Record<Severite, number>;
}

export function compteARebours(joursAvantDepart: number | null): string {
  if (joursAvantDepart === null) return '';
  if (joursAvantDepart > 0) return `J-${joursAvantDepart}`;
  if (joursAvantDepart === 0) return 'Jour J';
  return `J+${-joursAvantDepart}`;
}

const texte = (v: unknown): string => (typeof v === 'string' ? v.trim() : typeof v === 'number' ? String(v) : '');

function avancements(fiches: readonly ValeursFiche[], fait: string): Map<string, Avancement> {
  const parVoyage = new Map<string, Avancement>();
  for (const f of fiches) {
    const code = texte(f.code_voyage);
    const a = parVoyage.get(code) ?? { faits: 0, total: 0 };
    a.total++;
    if (texte(f.statut) === fait) a.faits++;
    parVoyage.set(code, a);
  }
  return parVoyage;
}

const vide = (): Avancement => ({ faits: 0, total: 0 });

export function calculerTableau(entree: EntreeEcheances): Tableau {
  const echeances = calculerEcheances(entree);
  const { actifs } = indexerVoyages(voyagesDe(entree));
  const pieces = avancements(fichesDe(entree, MODULE_VISA), STATUTS.pieceValidee);
  const reservations = avancements(fichesDe(entree, MODULE_VOLS), STATUTS.reservationConfirmee);
  const preparatifs = avancements(fichesDe(entree, MODULE_SANTE), STATUTS.preparatifFait);
  const prochaines = new Map<string, Echeance[]>();
  for (const e of echeances) {
    const liste = prochaines.get(e.codeVoyage) ?? [];
    if (liste.length < ECHEANCES_PAR_CARTE) liste.push(e);
    prochaines.set(e.codeVoyage, liste);
  }

  const cartes: CarteVoyage[] = [...actifs.entries()].map(([code, v]) => {
    const depart = jourDepuisDate(v.date_depart);
    const joursAvantDepart = depart === null ? null : depart - entree.aujourdhui;
    return {
      ficheId: texte(v.id),
      code,
      destination: texte(v.destination),
      voyageur: texte(v.voyageur_nom),
      dateDepart: texte(v.date_depart),
      dateRetour: texte(v.date_retour),
      compteARebours: compteARebours(joursAvantDepart),
      joursAvantDepart,
      voyageurs: nombreOuZero(v.nb_voyageurs),
      finance: nombreOuZero(v.montant_verse),
      attendu: nombreOuZero(v.montant_attendu),
      pieces: pieces.get(code) ?? vide(),
      reservations: reservations.get(code) ?? vide(),
      preparatifs: preparatifs.get(code) ?? vide(),
      prochaines: prochaines.get(code) ?? [],
      statut: texte(v.statut),
    };
  });
  // The nearest departure first; trips without a date last.
  const rang = (c: CarteVoyage) => c.joursAvantDepart ?? Number.MAX_SAFE_INTEGER;
  cartes.sort((a, b) => rang(a) - rang(b) || (a.code < b.code ? -1 : a.code > b.code ? 1 : 0));
  return { cartes, echeances, comptes: compterParSeverite(echeances) };
}

/** Share of the money raised, 0 to 1 (1 when nothing is needed). */
export function partFinancee(carte: Pick<CarteVoyage, 'finance' | 'attendu'>): number {
  if (carte.attendu <= 0) return 1;
  return Math.min(1, Math.max(0, carte.finance / carte.attendu));
}
