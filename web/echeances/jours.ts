// Calendar days as whole numbers (days since 1970-01-01), so that deadlines are compared and
// counted without time zones or hours getting in the way.
import { dateDuJour, dateFr, validerDateStricte } from '../core/dates/dates';

const MS_PAR_JOUR = 86_400_000;

/**
 * Records of one family share few distinct dates, and the dashboard reads thousands of them on every
 * change: both conversions keep what they computed, up to a bound.
 */
const MEMOIRE_MAX = 20_000;
const joursParTexte = new Map<string, number | null>();
const textesParJour = new Map<number, string>();

function retenir<K, V>(memoire: Map<K, V>, cle: K, valeur: V): V {
  if (memoire.size >= MEMOIRE_MAX) memoire.clear();
  memoire.set(cle, valeur);
  return valeur;
}

/** The day of a "JJ/MM/AAAA" text, or null for anything that is not a real date. */
export function jourDepuisDate(texte: unknown): number | null {
  if (typeof texte !== 'string' || texte.trim() === '') return null;
  const connu = joursParTexte.get(texte);
  if (connu !== undefined) return connu;
  const r = validerDateStricte(texte);
  if (!r.valide || !r.iso) return retenir(joursParTexte, texte, null);
  const [annee, mois, jour] = r.iso.split('-').map(Number);
  return retenir(joursParTexte, texte, Date.UTC(annee, mois - 1, jour) / MS_PAR_JOUR);
}

/** "JJ/MM/AAAA" of a day number. */
export function dateDepuisJour(jour: number): string {
  const connu = textesParJour.get(jour);
  if (connu !== undefined) return connu;
  const d = new Date(jour * MS_PAR_JOUR);
  return retenir(textesParJour, jour, dateFr(d.getUTCDate(), d.getUTCMonth() + 1, d.getUTCFullYear()));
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
