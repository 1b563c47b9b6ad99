// A backup's passphrase is typed twice when the backup is made: a typo there is only found at the
// restore, when the backup can no longer be opened. A restore asks for it once.

export const MESSAGE_PHRASES_DIFFERENTES = 'Les deux phrases secrètes ne correspondent pas.';

/** The message when the confirmation differs from the phrase, else null. */
export function verifierConfirmationPhrase(phrase: string, confirmation: string): string | null {
  return phrase === confirmation ? null : MESSAGE_PHRASES_DIFFERENTES;
}
