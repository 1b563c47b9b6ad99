// Calendar days as whole numbers (days since 1970-01-01), so that deadlines are compared and
// counted without time zones or hours getting in the way.
import { dateDuJour, dateFr, validerDateStricte } from '../core/dates/dates';

const MS_PAR_JOUR = 86_400_000;

/** The day of a "JJ/MM/AAAA" text, or null for anything that is not a real date. */
export function jourDepuisDate(texte: unknown): number | null {
  if (typeof texte !== 'string' || texte.trim() === '') return null;
  const r = validerDateStricte(texte);
  if (!r.valide || !r.iso) return null;
  const [annee, mois, jour] = r.iso.split('-').map(Number);
  return Date.UTC(annee, mois - 1, jour) / MS_PAR_JOUR;
}

/** "JJ/MM/AAAA" of a day number. */
export function dateDepuisJour(jour: number): string {
  const d = new Date(jour * MS_PAR_JOUR);
  return dateFr(d.getUTCDate(), d.getUTCMonth() + 1, d.getUTCFullYear());
}

/** The same calendar day `mois` months later; a day that the target month lacks becomes its last day. */
export function ajouterMois(jour: number, mois: number): number {
  const d = new Date(jour * MS_PAR_JOUR);
  const annee = d.getUTCFullYear();
  const cible = d.getUTCMonth() + mois;
  const dernierJour = new Date(Date.UTC(annee, cible + 1, 0)).getUTCDate();
  return Date.UTC(annee, cible, Math.min(d.getUTCDate(), dernierJour)) / MS_PAR_JOUR;
}

/** Today on the device's own calendar. */
export function jourDuJour(maintenant: Date = new Date()): number {
  return jourDepuisDate(dateDuJour(maintenant)) as number;
}

/** "AAAAMMJJ" of a day number, the form calendar files use for whole days. */
export function dateCompacte(jour: number): string {
  return new Date(jour * MS_PAR_JOUR).toISOString().slice(0, 10).replace(/-/g, '');
}
