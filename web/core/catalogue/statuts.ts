// The meaning of a status text, told by its colour wherever a status is shown (list badges, record
// view, documents): done or paid green, pending amber, urgent or late red, cancelled grey. The badge
// always shows the status text too, so that colour is never the only signal.

import { texteSur } from './texte-sur';

export type CouleurStatut = 'vert' | 'orange' | 'rouge' | 'gris';

/** Word stems, accents removed and lower case; the first rule that applies wins. */
const REGLES: ReadonlyArray<readonly [readonly string[], CouleurStatut]> = [
  // Cancelled or archived first: "Payé puis annulé" is no longer a payment to count on.
  [['annul', 'archiv', 'abandon'], 'gris'],
  [['urgent', 'retard', 'rejet', 'refus', 'expir', 'obligatoire', 'suspend', 'revoq'], 'rouge'],
  [
    [
      'attent',
      'cours',
      'prepar',
      'reunir',
      'a faire',
      'prevu',
      'programm',
      'option',
      'planif',
      'bas',
      'suivi',
      'garage',
    ],
    'orange',
  ],
  [
    [
      'pay',
      'valid',
      'term',
      'effectu',
      'fait',
      'confirm',
      'obtenu',
      'pret',
      'epargn',
      'actif',
      'service',
      'regle',
      'recu',
    ],
    'vert',
  ],
];

function normaliser(texte: string): string {
  return texte
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
}

/** Colour of a status text; null when no rule applies (shown in the neutral blue). */
export function couleurStatut(statut: unknown): CouleurStatut | null {
  const texte = normaliser(texteSur(statut));
  if (texte.trim() === '') return null;
  for (const [morceaux, couleur] of REGLES) if (morceaux.some((m) => texte.includes(m))) return couleur;
  return null;
}

/** Print colours of the badges, the same in both themes and on paper. */
export const COULEURS_STATUT_IMPRESSION: Readonly<Record<CouleurStatut | 'bleu', string>> = {
  vert: '#15803d',
  orange: '#b45309',
  rouge: '#dc2626',
  gris: '#6b7280',
  bleu: '#2563eb',
};
