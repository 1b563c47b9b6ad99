// The calendar popover's model: texts, bounds and the layout of a month (weeks start on Monday).
import { validerDateStricte } from './dates';

export const MOIS_CALENDRIER = [
  'Janvier',
  'Février',
  'Mars',
  'Avril',
  'Mai',
  'Juin',
  'Juillet',
  'Août',
  'Septembre',
  'Octobre',
  'Novembre',
  'Décembre',
] as const;

export const JOURS_SEMAINE = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'] as const;

export const ANNEE_MIN_CALENDRIER = 1920;
export const ANNEE_MAX_CALENDRIER = 2050;
export const PAS_DECENNIE = 10;

/** Window event asking every date field to close its calendar (sent by the shell's back command). */
export const EVENEMENT_FERMER_CALENDRIER = 'zephal-back-cal';
/** Class of an open calendar popover, so that the back command can tell that one is open. */
export const CLASSE_CALENDRIER_OUVERT = 'zephal-calendrier';

export function calendrierOuvert(racine: ParentNode = document): boolean {
  return racine.querySelector(`.${CLASSE_CALENDRIER_OUVERT}`) !== null;
}

export interface MoisAffiche {
  annee: number;
  /** 1 to 12. */
  mois: number;
}

export function anneesCalendrier(): number[] {
  const annees: number[] = [];
  for (let a = ANNEE_MIN_CALENDRIER; a <= ANNEE_MAX_CALENDRIER; a += 1) annees.push(a);
  return annees;
}

export function bornerAnnee(annee: number): number {
  return Math.min(ANNEE_MAX_CALENDRIER, Math.max(ANNEE_MIN_CALENDRIER, annee));
}

export function decalerDecennie(annee: number, sens: 1 | -1): number {
  return bornerAnnee(annee + sens * PAS_DECENNIE);
}

/** The month of a valid value, else today's; the year is kept within the calendar's year list. */
export function moisAfficheInitial(valeur: string, aujourdhui: Date = new Date()): MoisAffiche {
  const resultat = validerDateStricte(valeur);
  if (resultat.valide && resultat.iso) {
    return { annee: bornerAnnee(Number(resultat.iso.slice(0, 4))), mois: Number(resultat.iso.slice(5, 7)) };
  }
  return { annee: bornerAnnee(aujourdhui.getFullYear()), mois: aujourdhui.getMonth() + 1 };
}

export interface GrilleMois {
  /** Empty cells before the first day: its weekday counted from Monday (0) to Sunday (6). */
  cellulesVides: number;
  nombreJours: number;
}

export function grilleMois({ annee, mois }: MoisAffiche): GrilleMois {
  const premier = new Date(Date.UTC(annee, mois - 1, 1)).getUTCDay();
  const nombreJours = new Date(Date.UTC(annee, mois, 0)).getUTCDate();
  return { cellulesVides: (premier + 6) % 7, nombreJours };
}

/** The month before (-1) or after (+1), across years, kept within the calendar's years. */
export function decalerMois({ annee, mois }: MoisAffiche, sens: 1 | -1): MoisAffiche {
  const rang = annee * 12 + (mois - 1) + sens;
  const suivant = { annee: Math.floor(rang / 12), mois: (rang % 12) + 1 };
  if (suivant.annee < ANNEE_MIN_CALENDRIER) return { annee: ANNEE_MIN_CALENDRIER, mois: 1 };
  if (suivant.annee > ANNEE_MAX_CALENDRIER) return { annee: ANNEE_MAX_CALENDRIER, mois: 12 };
  return suivant;
}
