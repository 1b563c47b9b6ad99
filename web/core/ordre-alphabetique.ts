// Names in French alphabetical order: case and accents set aside first, then as written, so that an
// order never depends on how the records were stored. The collators are built once: building one per
// comparison (what `localeCompare` with a locale does) made sorting a dashboard's holders 20 times slower.
const SANS_ACCENTS_NI_CASSE = new Intl.Collator('fr', { sensitivity: 'base' });
const COMPLET = new Intl.Collator('fr');

export const comparerNomsFr = (a: string, b: string): number =>
  SANS_ACCENTS_NI_CASSE.compare(a, b) || COMPLET.compare(a, b);
