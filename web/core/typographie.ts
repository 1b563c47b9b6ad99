// French typography of generated texts: a no-break space inside « » and before : ; ! ?, so that a
// line never breaks between a word and its punctuation (a certificate line ending on a lone "»").
// Only spaces that are there are made unbreakable, plus the missing ones inside « »; a colon with
// no space before it (an address, "09:30") is left alone.

export const ESPACE_INSECABLE = '\u00A0';

export function typographieFr(texte: string): string {
  return texte
    .replace(/«[ \t\u00A0\u202F]*/g, `«${ESPACE_INSECABLE}`)
    .replace(/[ \t\u00A0\u202F]*»/g, `${ESPACE_INSECABLE}»`)
    .replace(/[ \t\u202F]+([:;!?])/g, `${ESPACE_INSECABLE}$1`);
}
