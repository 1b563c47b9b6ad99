import { describe, expect, it } from 'vitest';
import { MESSAGE_PHRASES_DIFFERENTES, verifierConfirmationPhrase } from './confirmation-phrase';

describe('backup passphrase typed twice', () => {
  it.each([
    ['voyage 2027', 'voyage 2027', null],
    ['voyage 2027', 'voyage 2026', MESSAGE_PHRASES_DIFFERENTES],
    ['voyage 2027', '', MESSAGE_PHRASES_DIFFERENTES],
    // Exactly as typed, as the key derivation reads it: no trimming, no case folding.
    ['Voyage 2027', 'voyage 2027', MESSAGE_PHRASES_DIFFERENTES],
    ['voyage 2027 ', 'voyage 2027', MESSAGE_PHRASES_DIFFERENTES],
  ])('%j / %j', (phrase, confirmation, attendu) => {
    expect(verifierConfirmationPhrase(phrase, confirmation)).toBe(attendu);
  });
});
