// Amounts and counts are whole numbers stored as numbers, typed without separators and shown grouped
// by thousands with a normal space.

export type TypeNombre = 'entier' | 'montant';

export const DEVISE_PAR_DEFAUT = 'FCFA';

const ESPACES_SAISIE = /[ \u00A0\u202F]/g;

/** Digits of a non-negative whole number, grouped by three from the right with spaces. */
function grouperChiffres(entierPositif: number): string {
  // BigInt writes every digit where String() would switch to exponent notation above 1e21.
  return BigInt(entierPositif)
    .toString()
    .replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

export function formaterMontant(valeur: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  // Number() throws on an object without a callable conversion: anything but a number or a text is 0.
  const nombre = typeof valeur === 'number' || typeof valeur === 'string' ? Number(valeur) : Number.NaN;
  const arrondi = Number.isFinite(nombre) ? Math.round(nombre) : 0;
  const signe = arrondi < 0 ? '-' : '';
  return `${signe}${grouperChiffres(Math.abs(arrondi))} ${devise}`;
}

/** Text shown in a number input: plain while focused, grouped (no currency) otherwise. */
export function afficherNombreSaisi(valeur: unknown, type: TypeNombre | string, focalise: boolean): string {
  if (valeur === undefined || valeur === null || valeur === '') return '';
  const texte = typeof valeur === 'string' || typeof valeur === 'number' ? String(valeur) : '';
  if (focalise || (type !== 'entier' && type !== 'montant')) return texte;
  const nettoye = texte.replace(ESPACES_SAISIE, '').replace(',', '.');
  const nombre = nettoye === '' ? Number.NaN : Number(nettoye);
  if (!Number.isFinite(nombre)) return texte;
  const signe = nombre < 0 ? '-' : '';
  return `${signe}${grouperChiffres(Math.trunc(Math.abs(nombre)))}`;
}

/** The number typed in an amount or count input, or "" when the field is empty or unreadable. */
export function lireNombreSaisi(texte: unknown): number | '' {
  const brut = typeof texte === 'string' ? texte : typeof texte === 'number' ? String(texte) : '';
  // A decimal separator is dropped on purpose: these fields hold whole numbers only ("12,5" is 125).
  const chiffres = brut
    .replace(ESPACES_SAISIE, '')
    .replace(',', '.')
    .replace(/[^\d-]/g, '');
  if (chiffres === '' || chiffres === '-') return '';
  const nombre = Number(chiffres);
  return Number.isFinite(nombre) ? nombre : '';
}
