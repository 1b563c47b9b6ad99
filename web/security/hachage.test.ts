import { pbkdf2Sync, webcrypto } from 'node:crypto';
import { describe, expect, it, vi } from 'vitest';
import {
  definirIterationsSecret,
  genererSel,
  hacherEnTranches,
  hacherSansWebCrypto,
  hacherSecret,
  hacherWebCrypto,
  ITERATIONS_SECRET,
} from './hachage';
import { ITERATIONS_TESTS_UNITAIRES } from '../vitest.setup';

const reference = (secret: string, sel: string) =>
  pbkdf2Sync(Buffer.from(secret, 'utf8'), Buffer.from(sel, 'hex'), ITERATIONS_SECRET, 32, 'sha256').toString('hex');

describe('hacherSecret', () => {
  // A salt with leading zero bytes checks the hex decoding order and padding.
  const sel = '00a1b2c3d4e5f60718293a4b5c6d7e8f';
  const cas = [
    ['PIN', '042917'],
    ['non-ASCII password, kept exactly as typed', ' Mötdepässe€ 🔑 ñ '],
  ];

  // The one test that runs the application's full count: the other unit tests run a lower one.
  it.each(cas)(
    '%s: Web Crypto and the library agree with an outside PBKDF2',
    async (_nom, secret) => {
      const attendu = reference(secret, sel);
      expect(attendu).toMatch(/^[0-9a-f]{64}$/);
      expect(ITERATIONS_SECRET).toBe(600_000);
      definirIterationsSecret();
      try {
        expect(await hacherSecret(secret, sel)).toBe(attendu);
      } finally {
        definirIterationsSecret(ITERATIONS_TESTS_UNITAIRES);
      }
      expect(await hacherWebCrypto({ secret, selHex: sel, iterations: ITERATIONS_SECRET })).toBe(attendu);
      expect(await hacherEnTranches({ secret, selHex: sel, iterations: ITERATIONS_SECRET })).toBe(attendu);
    },
    60_000,
  );

  it('uses the library when the page has no crypto.subtle', async () => {
    vi.stubGlobal('crypto', { getRandomValues: (t: Uint8Array) => webcrypto.getRandomValues(t) });
    try {
      expect(await hacherSecret('123456', sel, 1000)).toBe(
        pbkdf2Sync('123456', Buffer.from(sel, 'hex'), 1000, 32, 'sha256').toString('hex'),
      );
      expect(genererSel()).toMatch(/^[0-9a-f]{32}$/);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('rejects a malformed salt on both paths', async () => {
    await expect(hacherSecret('123456', 'abc', 10)).rejects.toThrow();
    await expect(hacherSansWebCrypto({ secret: '123456', selHex: 'zz', iterations: 10 })).rejects.toThrow();
  });

  it('same salt gives the same hash, another salt another hash', async () => {
    const a = genererSel();
    const b = genererSel();
    expect(a).toMatch(/^[0-9a-f]{32}$/);
    expect(a).not.toBe(b);
    const h = (s: string) => hacherSecret('123456', s, 1000);
    expect(await h(a)).toBe(await h(a));
    expect(await h(a)).not.toBe(await h(b));
  });
});
