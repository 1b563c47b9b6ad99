// Reading values of unknown shape (files, the LAN, web storage) without ever
// throwing: the small checks every reader needs.

/** A plain JSON object (not null, not an array). */
export function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}

/** The value if it is a string, else "". */
export function texteOuVide(valeur: unknown): string {
  return typeof valeur === 'string' ? valeur : '';
}

/** The value if it is a non-empty string, else the default. */
export function texteOu(valeur: unknown, defaut: string): string {
  return typeof valeur === 'string' && valeur !== '' ? valeur : defaut;
}

/** A string trimmed, a number written out; anything else "". */
export function texteOuNombre(valeur: unknown): string {
  return typeof valeur === 'string' ? valeur.trim() : typeof valeur === 'number' ? String(valeur) : '';
}
