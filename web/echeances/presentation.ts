// Shared wording and colours of the deadline views.
import type { Severite } from './regles';

/** Badge colour class by meaning: late red, urgent amber, coming blue. */
export const CLASSE_SEVERITE: Record<Severite, string> = {
  'En retard': 'rouge',
  Urgent: 'orange',
  'À venir': 'bleu',
};

/** Test ids and CSS modifiers: ASCII. */
export const ID_SEVERITE: Record<Severite, string> = {
  'En retard': 'retard',
  Urgent: 'urgent',
  'À venir': 'a-venir',
};

export const pluriel = (n: number, singulier: string, plurielTexte = `${singulier}s`) =>
  `${n} ${n > 1 ? plurielTexte : singulier}`;
