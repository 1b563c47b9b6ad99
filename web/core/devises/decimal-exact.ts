// Exact decimal arithmetic on money: amounts and rates are kept as decimal text and multiplied as
// whole numbers of their smallest digit (BigInt), so that no binary fraction ever rounds a line.

/** A decimal number as a whole mantissa and the number of its digits after the point. */
export interface Decimal {
  readonly mantisse: bigint;
  readonly echelle: number;
}

/** Most digits after the point a rate or an amount may carry. */
export const ECHELLE_MAX = 9;
/** Most digits before the point: far beyond any real amount, well inside exact numbers. */
const CHIFFRES_ENTIERS_MAX = 15;

const FORME_DECIMALE = /^(-?)(\d+)(?:\.(\d+))?$/;
const ESPACES = /[\s\u00A0\u202F]/g;

/**
 * Reads "1 234,56", "1234.56", "-12" or "0,5": spaces of any width are dropped and the decimal
 * comma is read as a point. Null for anything else (two separators, letters, an empty text).
 */
export function lireDecimal(texte: unknown): Decimal | null {
  const brut =
    typeof texte === 'number' ? (Number.isFinite(texte) ? String(texte) : '') : typeof texte === 'string' ? texte : '';
  const nettoye = brut.replace(ESPACES, '').replace(',', '.');
  const forme = FORME_DECIMALE.exec(nettoye);
  if (!forme) return null;
  const [, signe, entiers, fraction = ''] = forme;
  if (fraction.length > ECHELLE_MAX || entiers.replace(/^0+/, '').length > CHIFFRES_ENTIERS_MAX) return null;
  const mantisse = BigInt(entiers + fraction);
  return { mantisse: signe === '-' ? -mantisse : mantisse, echelle: fraction.length };
}

const puissanceDix = (n: number) => 10n ** BigInt(n);

/** The canonical text of a decimal: point, no trailing zero beyond `minimum` fraction digits. */
export function ecrireDecimal(d: Decimal, minimum = 0): string {
  const negatif = d.mantisse < 0n;
  let chiffres = (negatif ? -d.mantisse : d.mantisse).toString().padStart(d.echelle + 1, '0');
  let echelle = d.echelle;
  while (echelle > minimum && chiffres.endsWith('0')) {
    chiffres = chiffres.slice(0, -1);
    echelle--;
  }
  if (echelle < minimum) {
    chiffres += '0'.repeat(minimum - echelle);
    echelle = minimum;
  }
  const entiers = chiffres.slice(0, chiffres.length - echelle);
  const fraction = chiffres.slice(chiffres.length - echelle);
  const zero = /^0*$/.test(entiers + fraction);
  return `${negatif && !zero ? '-' : ''}${entiers}${fraction ? `.${fraction}` : ''}`;
}

/** Division of whole numbers rounded half away from zero (2.5 → 3, −2.5 → −3). */
export function diviserArrondi(numerateur: bigint, diviseur: bigint): bigint {
  const negatif = numerateur < 0n !== diviseur < 0n;
  const n = numerateur < 0n ? -numerateur : numerateur;
  const d = diviseur < 0n ? -diviseur : diviseur;
  // Magnitudes rounded half up: the remainder's double reaching the divisor goes to the next unit.
  const arrondi = 2n * (n % d) >= d ? n / d + 1n : n / d;
  return negatif ? -arrondi : arrondi;
}

/** a × b rounded once, half away from zero, to `decimales` digits after the point. */
export function multiplierArrondi(a: Decimal, b: Decimal, decimales = 0): Decimal {
  const produit = a.mantisse * b.mantisse;
  const echelle = a.echelle + b.echelle;
  if (echelle <= decimales) return { mantisse: produit * puissanceDix(decimales - echelle), echelle: decimales };
  return { mantisse: diviserArrondi(produit, puissanceDix(echelle - decimales)), echelle: decimales };
}

/** a ÷ b rounded once, half away from zero, to `decimales` digits; null when b is zero. */
export function diviserDecimaux(a: Decimal, b: Decimal, decimales: number): Decimal | null {
  if (b.mantisse === 0n) return null;
  // a/b = (ma / 10^ea) / (mb / 10^eb); scaled by 10^decimales.
  const numerateur = a.mantisse * puissanceDix(b.echelle + decimales);
  const diviseur = b.mantisse * puissanceDix(a.echelle);
  return { mantisse: diviserArrondi(numerateur, diviseur), echelle: decimales };
}

/** The whole number of a decimal with no fraction, as a JavaScript number when it is exact; else null. */
export function versEntierExact(d: Decimal): number | null {
  if (d.echelle !== 0) return null;
  const n = Number(d.mantisse);
  return Number.isSafeInteger(n) ? n : null;
}
