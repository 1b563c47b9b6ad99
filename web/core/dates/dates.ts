// Dates are entered, stored and shown as "JJ/MM/AAAA"; "AAAA-MM-JJ" is only used for conversions and
// comparisons. Every function here is pure apart from `dateDuJour`, which reads the clock.

export type ResultatValidation =
  { valide: true; erreur?: undefined; iso?: string } | { valide: false; erreur: string; iso?: undefined };

export const ANNEE_MIN = 1900;
export const ANNEE_MAX = 2100;
export const LONGUEUR_DATE = 10;

export const MESSAGES_DATE = {
  format: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).',
  mois: 'Le mois doit être compris entre 01 et 12.',
  annee: "L'année doit être comprise entre 1900 et 2100.",
  jour: 'Le jour doit être compris entre 01 et 31.',
  obligatoire: 'La date est obligatoire (format JJ/MM/AAAA).',
  inexistante: (saisie: string) => `La date ${saisie} n'existe pas dans le calendrier.`,
} as const;

const MOTIF_DATE_FR = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const MOTIF_DEBUT_ISO = /^(\d{4})-(\d{2})-(\d{2})/;

type Texte = string | null | undefined;

function texteDe(valeur: Texte): string {
  return typeof valeur === 'string' ? valeur : '';
}

function invalide(erreur: string): ResultatValidation {
  return { valide: false, erreur };
}

export function validerDateStricte(texte: Texte): ResultatValidation {
  const saisie = texteDe(texte).trim();
  const morceaux = MOTIF_DATE_FR.exec(saisie);
  if (!morceaux) return invalide(MESSAGES_DATE.format);
  const [, jj, mm, aaaa] = morceaux;
  const jour = Number(jj);
  const mois = Number(mm);
  const annee = Number(aaaa);
  if (mois < 1 || mois > 12) return invalide(MESSAGES_DATE.mois);
  if (annee < ANNEE_MIN || annee > ANNEE_MAX) return invalide(MESSAGES_DATE.annee);
  // The calendar rolls an impossible day over into the next month; a round trip shows it.
  const date = new Date(Date.UTC(annee, mois - 1, jour));
  if (date.getUTCFullYear() !== annee || date.getUTCMonth() !== mois - 1 || date.getUTCDate() !== jour) {
    return invalide(MESSAGES_DATE.inexistante(saisie));
  }
  return { valide: true, iso: `${aaaa}-${mm}-${jj}` };
}

/** Validation while the user types: reports a wrong day or month as soon as its digits are there. */
export function validerDatePartielle(texte: Texte, requis = false): ResultatValidation {
  const saisie = texteDe(texte).trim();
  if (saisie === '') return requis ? invalide(MESSAGES_DATE.obligatoire) : { valide: true };
  const chiffres = saisie.replace(/\D/g, '');
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return invalide(MESSAGES_DATE.jour);
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return invalide(MESSAGES_DATE.mois);
  }
  if (saisie.length === LONGUEUR_DATE) return validerDateStricte(saisie);
  return { valide: true };
}

/** "AAAA-MM-JJ..." (a time after the date is dropped) to "JJ/MM/AAAA"; any other text unchanged. */
export function isoVersDateFr(texte: string): string {
  if (typeof texte !== 'string') return texte;
  const morceaux = MOTIF_DEBUT_ISO.exec(texte.trim());
  if (!morceaux) return texte;
  const [, aaaa, mm, jj] = morceaux;
  return `${jj}/${mm}/${aaaa}`;
}

/** The typed text as "JJ/MM/AAAA" so far: digits only, slashes inserted; a pasted ISO date converted. */
export function masquerDate(texte: Texte): string {
  const saisie = texteDe(texte);
  if (MOTIF_DEBUT_ISO.test(saisie.trim())) return isoVersDateFr(saisie);
  const chiffres = saisie.replace(/\D/g, '').slice(0, 8);
  if (chiffres.length <= 2) return chiffres;
  if (chiffres.length <= 4) return `${chiffres.slice(0, 2)}/${chiffres.slice(2)}`;
  return `${chiffres.slice(0, 2)}/${chiffres.slice(2, 4)}/${chiffres.slice(4)}`;
}

/**
 * Where the caret goes in a masked text so that it stays after the same number of digits as before
 * masking (typing in the middle of a date must not throw the caret to the end).
 */
export function positionApresMasque(masque: string, chiffresAvantCurseur: number): number {
  if (chiffresAvantCurseur <= 0) return 0;
  let vus = 0;
  for (let i = 0; i < masque.length; i += 1) {
    if (/\d/.test(masque[i])) vus += 1;
    if (vus === chiffresAvantCurseur) {
      // Step over a slash that directly follows, so that typing continues in the next segment.
      return masque[i + 1] === '/' ? i + 2 : i + 1;
    }
  }
  return masque.length;
}

const deuxChiffres = (n: number) => String(n).padStart(2, '0');

/** "JJ/MM/AAAA" of a day given by its numbers. */
export function dateFr(jour: number, mois: number, annee: number): string {
  return `${deuxChiffres(jour)}/${deuxChiffres(mois)}/${String(annee).padStart(4, '0')}`;
}

/** Today's local date of the device as "JJ/MM/AAAA". */
export function dateDuJour(maintenant: Date = new Date()): string {
  return dateFr(maintenant.getDate(), maintenant.getMonth() + 1, maintenant.getFullYear());
}

/** The caret's segment of "JJ/MM/AAAA": day (0-2), month (3-5) or year (6-10). */
export function segmentAuCurseur(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}
