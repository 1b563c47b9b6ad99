// Settings fixed when the application is built: VITE_ZEPHAL_* variables of the build's environment,
// which Vite writes into the bundle. They are empty by default, and a line that shows an empty
// setting is left out: the product never shows a placeholder as if it were the maker's real address.

function reglage(valeur: unknown): string {
  return typeof valeur === 'string' ? valeur.trim() : '';
}

/** Host names reserved for examples and local use (RFC 2606, RFC 6761): never a real site. */
const HOTES_RESERVES = /(^|\.)(example|invalid|localhost|test|local)$|(^|\.)example\.(com|net|org)$/i;

/**
 * The address as shown on the about screen, or "" when it is not a real web site: not http(s),
 * unreadable, or on a reserved example name.
 */
export function siteWebAffichable(adresse: string): string {
  const texte = adresse.trim();
  if (texte === '') return '';
  try {
    const url = new URL(texte);
    if (url.protocol !== 'https:' && url.protocol !== 'http:') return '';
    if (HOTES_RESERVES.test(url.hostname)) return '';
    return texte;
  } catch {
    return '';
  }
}

export const REGLAGES_CONSTRUCTION = {
  /** The maker's web site, for example "https://www.zephal.cg"; VITE_ZEPHAL_SITE_EDITEUR. */
  siteWebEditeur: siteWebAffichable(reglage(import.meta.env.VITE_ZEPHAL_SITE_EDITEUR)),
} as const;
