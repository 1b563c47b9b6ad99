// An amount field may carry, beside its value in the organisation's currency, the amount as it was
// given in another currency and the dated rate used to convert it. Those fields are optional: a record
// without them is in the organisation's currency, exactly as records have always been stored.
//
// Stored beside the field `cle` (all texts):
//   `{cle}_devise`     ISO 4217 code of the given amount
//   `{cle}_origine`    the given amount, exact decimal text with a point ("150.00")
//   `{cle}_taux`       units of the organisation's currency for one unit of that currency ("655.957")
//   `{cle}_taux_date`  "JJ/MM/AAAA", the day of that rate
// and `cle` itself holds the conversion, rounded once to a whole unit, or "" while the rate is missing.
import { lireDecimal, multiplierArrondi, versEntierExact, type Decimal } from './decimal-exact';
import { normaliserCodeDevise } from './devises';

/** The currency of the amount, its given amount, rate and date; then what an exchange received. */
export const suffixesDevise = ['_devise', '_origine', '_taux', '_taux_date', '_recu', '_recu_devise'] as const;

export const cleDevise = (cle: string) => `${cle}_devise`;
export const cleOrigine = (cle: string) => `${cle}_origine`;
export const cleTaux = (cle: string) => `${cle}_taux`;
export const cleDateTaux = (cle: string) => `${cle}_taux_date`;

/** The keys stored beside an amount field. */
export const clesAnnexes = (cle: string): string[] => suffixesDevise.map((suffixe) => `${cle}${suffixe}`);

export interface MontantEnDevise {
  readonly devise: string;
  /** The given amount, canonical decimal text. */
  readonly origine: string;
  /** The rate, canonical decimal text, or null when none is recorded (or it is not a positive number). */
  readonly taux: string | null;
  readonly dateTaux: string;
}

const texte = (v: unknown) =>
  typeof v === 'string' ? v.trim() : typeof v === 'number' && Number.isFinite(v) ? String(v) : '';

function tauxValide(d: Decimal | null): d is Decimal {
  return d !== null && d.mantisse > 0n;
}

/**
 * The foreign amount of a field, or null when the field is in the organisation's currency (no
 * currency, an empty one, or a code equal to the organisation's when it is given).
 */
export function lireMontantDevise(
  fiche: Readonly<Record<string, unknown>>,
  cle: string,
  deviseOrganisation?: string,
): MontantEnDevise | null {
  const devise = normaliserCodeDevise(fiche[cleDevise(cle)]);
  if (!devise || devise === deviseOrganisation) return null;
  const origine = lireDecimal(fiche[cleOrigine(cle)]);
  const taux = lireDecimal(fiche[cleTaux(cle)]);
  return {
    devise,
    origine: origine
      ? texte(fiche[cleOrigine(cle)])
          .replace(/[\s\u00A0\u202F]/g, '')
          .replace(',', '.')
      : '',
    taux: tauxValide(taux)
      ? texte(fiche[cleTaux(cle)])
          .replace(/[\s\u00A0\u202F]/g, '')
          .replace(',', '.')
      : null,
    dateTaux: texte(fiche[cleDateTaux(cle)]),
  };
}

/** The given amount × the rate, rounded once (half away from zero) to a whole unit; null when either is unreadable. */
export function convertirMontant(origine: unknown, taux: unknown): number | null {
  const montant = lireDecimal(origine);
  const t = lireDecimal(taux);
  if (!montant || !tauxValide(t)) return null;
  return versEntierExact(multiplierArrondi(montant, t, 0));
}

/** quantity × given unit price × rate, rounded once for the whole line; null when unreadable. */
export function convertirProduit(quantite: number, origine: unknown, taux: unknown): number | null {
  const prix = lireDecimal(origine);
  const t = lireDecimal(taux);
  if (!prix || !tauxValide(t) || !Number.isSafeInteger(quantite)) return null;
  const ligne: Decimal = { mantisse: prix.mantisse * BigInt(quantite), echelle: prix.echelle };
  return versEntierExact(multiplierArrondi(ligne, t, 0));
}

/** True when the field is given in another currency whose rate is not recorded (or the amount is unreadable). */
export function montantSansTaux(fiche: Readonly<Record<string, unknown>>, cle: string): boolean {
  const m = lireMontantDevise(fiche, cle);
  return m !== null && (m.taux === null || convertirMontant(m.origine, m.taux) === null);
}
