// The text of a stored value, whatever its shape; apart from the typing of records so that the
// catalogue's own modules (status colours) can use it without importing the catalogue back.

/**
 * The text of any value, never throwing: strings as they are, numbers and
 * booleans written out, nothing as "", anything else as its JSON text ("" when
 * it has none). `String()` throws on an object whose `toString` is not callable.
 */
export function texteSur(valeur: unknown): string {
  if (typeof valeur === 'string') return valeur;
  if (valeur === undefined || valeur === null) return '';
  if (typeof valeur === 'number' || typeof valeur === 'boolean' || typeof valeur === 'bigint') return String(valeur);
  try {
    return JSON.stringify(valeur) ?? '';
  } catch {
    return '';
  }
}
