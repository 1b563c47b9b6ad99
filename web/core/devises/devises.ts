// Currencies an amount may be written in: ISO 4217 codes, their decimals and the symbol written after
// the number in French, and the fixed parities of the two CFA francs.
import { ecrireDecimal, lireDecimal, type Decimal } from './decimal-exact';

/** Offered first in every currency list, after the organisation's own. */
export const DEVISES_PROPOSEES = ['EUR', 'USD', 'CAD', 'GBP', 'CHF', 'XAF', 'XOF', 'CDF'] as const;

/** Francs CFA per euro, fixed by treaty for both the central (XAF) and the western (XOF) franc. */
export const PARITE_FCFA_EURO = '655.957';
const FRANCS_CFA: ReadonlySet<string> = new Set(['XAF', 'XOF']);

const SYMBOLES: Readonly<Record<string, string>> = {
  EUR: '€',
  USD: '$ US',
  CAD: '$ CA',
  GBP: '£',
  CHF: 'CHF',
  XAF: 'FCFA',
  XOF: 'FCFA',
  CDF: 'FC',
};

const NOMS: Readonly<Record<string, string>> = {
  EUR: 'euro',
  USD: 'dollar américain',
  CAD: 'dollar canadien',
  GBP: 'livre sterling',
  CHF: 'franc suisse',
  XAF: 'franc CFA (BEAC)',
  XOF: 'franc CFA (BCEAO)',
  CDF: 'franc congolais',
};

/** Narrow no-break space between digit groups, no-break space before the symbol (French usage). */
export const ESPACE_GROUPES = '\u202F';
export const ESPACE_SYMBOLE = '\u00A0';

const FORME_CODE = /^[A-Z]{3}$/;

let codesConnus: ReadonlySet<string> | null = null;
function codesIso(): ReadonlySet<string> {
  if (codesConnus) return codesConnus;
  const liste = (Intl as { supportedValuesOf?: (cle: string) => string[] }).supportedValuesOf?.('currency') ?? [];
  codesConnus = new Set([...liste, ...DEVISES_PROPOSEES]);
  return codesConnus;
}

/** The code in capitals when it is an ISO 4217 currency this system knows, else null. */
export function normaliserCodeDevise(texte: unknown): string | null {
  if (typeof texte !== 'string') return null;
  const code = texte.trim().toUpperCase();
  return FORME_CODE.test(code) && codesIso().has(code) ? code : null;
}

/** Digits after the point in the currency's amounts: none for the CFA francs, two for the euro. */
const decimalesConnues = new Map<string, number>();

export function decimalesDevise(code: string): number {
  if (FRANCS_CFA.has(code)) return 0;
  let decimales = decimalesConnues.get(code);
  if (decimales === undefined) {
    try {
      decimales =
        new Intl.NumberFormat('fr-FR', { style: 'currency', currency: code }).resolvedOptions().maximumFractionDigits ??
        2;
    } catch {
      decimales = 2;
    }
    decimalesConnues.set(code, decimales);
  }
  return decimales;
}

export const symboleDevise = (code: string) => SYMBOLES[code] ?? code;

/** "EUR — euro" in currency lists. */
export const libelleDevise = (code: string) => (NOMS[code] ? `${code} — ${NOMS[code]}` : code);

function grouper(entiers: string): string {
  return entiers.replace(/\B(?=(\d{3})+(?!\d))/g, ESPACE_GROUPES);
}

/** A decimal written the French way: groups of three, decimal comma, at least `decimales` digits. */
export function ecrireNombreFrancais(d: Decimal, decimales: number): string {
  const texte = ecrireDecimal(d, decimales);
  const negatif = texte.startsWith('-');
  const [entiers, fraction] = (negatif ? texte.slice(1) : texte).split('.');
  return `${negatif ? '-' : ''}${grouper(entiers)}${fraction ? `,${fraction}` : ''}`;
}

/** "150,00 €", "98 394 FCFA", "1 000,00 $ US": the amount as its currency writes it. */
export function formaterMontantDevise(montant: unknown, code: string): string {
  const d = lireDecimal(montant) ?? { mantisse: 0n, echelle: 0 };
  return `${ecrireNombreFrancais(d, decimalesDevise(code))}${ESPACE_SYMBOLE}${symboleDevise(code)}`;
}

/**
 * The fixed rate from a currency to the organisation's (units of the organisation's currency for one
 * unit of the other), or null when the pair floats: euro to either CFA franc, and the two francs at par.
 */
export function tauxFixe(devise: string, deviseOrganisation: string): string | null {
  if (devise === deviseOrganisation) return '1';
  if (FRANCS_CFA.has(devise) && FRANCS_CFA.has(deviseOrganisation)) return '1';
  if (devise === 'EUR' && FRANCS_CFA.has(deviseOrganisation)) return PARITE_FCFA_EURO;
  return null;
}
