// A small iCalendar (RFC 5545) writer for deadlines: one all-day event per item, so that phones and
// calendar programs import them, with a reminder 7 days and 1 day before. Only what those programs need: CRLF line ends, lines folded at 75
// octets without cutting a UTF-8 character, TEXT values escaped, a UTC stamp and stable UIDs so that a
// second import updates the events instead of doubling them.
import { IDENTITE_PRODUIT } from '../core/identite';
import { dateCompacte } from './jours';
import type { Echeance } from './regles';

/** Longest content line, in octets, line break excluded. */
export const OCTETS_PAR_LIGNE = 75;
const CRLF = '\r\n';
const encodeur = new TextEncoder();

/** TEXT value escaping: backslash, semicolon, comma and line breaks; other control characters dropped. */
export function echapperTexte(valeur: string): string {
  return valeur
    .replace(/\r\n?/g, '\n')
    .replace(/[\u0000-\u0008\u000b-\u001f\u007f]/g, '')
    .replace(/\\/g, '\\\\')
    .replace(/;/g, '\\;')
    .replace(/,/g, '\\,')
    .replace(/\n/g, '\\n');
}

/** Folds one content line: at most 75 octets per physical line, continuations start with a space. */
export function plierLigne(ligne: string): string {
  if (encodeur.encode(ligne).length <= OCTETS_PAR_LIGNE) return ligne;
  const morceaux: string[] = [];
  let courant = '';
  let octets = 0;
  let limite = OCTETS_PAR_LIGNE;
  for (const caractere of ligne) {
    const taille = encodeur.encode(caractere).length;
    if (octets + taille > limite) {
      morceaux.push(courant);
      courant = '';
      octets = 0;
      // Every continuation line spends one octet on its leading space.
      limite = OCTETS_PAR_LIGNE - 1;
    }
    courant += caractere;
    octets += taille;
  }
  morceaux.push(courant);
  return morceaux.join(`${CRLF} `);
}

/** "AAAAMMJJTHHMMSSZ" of an instant, in UTC. */
export function horodatageUtc(instant: Date): string {
  return instant
    .toISOString()
    .replace(/\.\d{3}Z$/, 'Z')
    .replace(/[-:]/g, '');
}

/** Reminders before each item: a week ahead, to act, and the day before. */
const RAPPELS = ['-P7D', '-P1D'] as const;

/** Domain part of the UIDs: the product's package identifier, so they never clash with another program's. */
const DOMAINE_UID = IDENTITE_PRODUIT.identifiantPaquet;

export interface OptionsCalendrier {
  /** Shown by calendar programs as the calendar's name. */
  nom: string;
  /** DTSTAMP of every event: the time of the export. */
  maintenant: Date;
}

/** The calendar file's text: one VEVENT per item, all-day on its deadline. */
export function calendrierIcs(echeances: readonly Echeance[], options: OptionsCalendrier): string {
  const stamp = horodatageUtc(options.maintenant);
  const lignes = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    `PRODID:-//ZEPHAL//${echapperTexte(IDENTITE_PRODUIT.nom)} ${IDENTITE_PRODUIT.version}//FR`,
    'CALSCALE:GREGORIAN',
    'METHOD:PUBLISH',
    `X-WR-CALNAME:${echapperTexte(options.nom)}`,
  ];
  for (const e of echeances) {
    lignes.push(
      'BEGIN:VEVENT',
      `UID:${e.cle}@${DOMAINE_UID}`,
      `DTSTAMP:${stamp}`,
      `DTSTART;VALUE=DATE:${dateCompacte(e.jour)}`,
      `DTEND;VALUE=DATE:${dateCompacte(e.jour + 1)}`,
      `SUMMARY:${echapperTexte(e.phrase)}`,
      `DESCRIPTION:${echapperTexte(`${e.severite} · Voyage ${e.codeVoyage || '—'} · Réf. ${e.reference}`)}`,
      `CATEGORIES:${echapperTexte(e.severite)}`,
      'TRANSP:TRANSPARENT',
      ...RAPPELS.flatMap((avance) => [
        'BEGIN:VALARM',
        'ACTION:DISPLAY',
        `DESCRIPTION:${echapperTexte(e.phrase)}`,
        `TRIGGER:${avance}`,
        'END:VALARM',
      ]),
      'END:VEVENT',
    );
  }
  lignes.push('END:VCALENDAR');
  return lignes.map(plierLigne).join(CRLF) + CRLF;
}
