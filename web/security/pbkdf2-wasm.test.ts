import { pbkdf2Sync, randomBytes, randomInt } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { deriverSansWebCrypto } from './derivation-sans-webcrypto';
import { chargerPbkdf2Wasm, ITERATIONS_PAR_APPEL } from './pbkdf2-wasm';

const texte = (s: string) => new TextEncoder().encode(s);
const hex = (octets: Uint8Array) => Buffer.from(octets).toString('hex');
const reference = (secret: Uint8Array, sel: Uint8Array, iterations: number, octets: number) =>
  pbkdf2Sync(secret, sel, iterations, octets, 'sha256').toString('hex');

describe('PBKDF2-HMAC-SHA-256 in WebAssembly', () => {
  // RFC 7914 section 11, and the SHA-256 counterparts of RFC 6070's PBKDF2 table.
  const vecteurs = [
    [
      'passwd',
      'salt',
      1,
      64,
      '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783',
    ],
    [
      'Password',
      'NaCl',
      80000,
      64,
      '4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d',
    ],
    ['password', 'salt', 1, 32, '120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b'],
    ['password', 'salt', 2, 32, 'ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43'],
    ['password', 'salt', 4096, 32, 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a'],
    [
      'passwordPASSWORDpassword',
      'saltSALTsaltSALTsaltSALTsaltSALTsalt',
      4096,
      40,
      '348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9',
    ],
    ['pass\0word', 'sa\0lt', 4096, 16, '89b69d0516f829893c696226650a8687'],
  ] as const;

  it.each(vecteurs)(
    '%j / %j, %i iterations, %i bytes: the published key',
    async (secret, sel, iterations, octets, attendu) => {
      const wasm = await chargerPbkdf2Wasm();
      expect(hex(await wasm.deriver(texte(secret), texte(sel), iterations, octets))).toBe(attendu);
    },
  );

  it('agrees with node:crypto on random secrets, salts, lengths and counts', async () => {
    const wasm = await chargerPbkdf2Wasm();
    // Lengths around SHA-256's block edges: a key longer than a block is hashed first; a salt plus the
    // 4-byte block number crosses the padding edge at 56 bytes; keys of several blocks.
    const longueursSecret = [0, 1, 31, 32, 55, 56, 63, 64, 65, 119, 128, 1000];
    const longueursSel = [0, 1, 16, 51, 52, 59, 60, 63, 64, 65, 123, 300];
    const longueursCle = [1, 20, 31, 32, 33, 64, 100];
    const iterationsTestees = [1, 2, 3, ITERATIONS_PAR_APPEL, ITERATIONS_PAR_APPEL + 1, 2 * ITERATIONS_PAR_APPEL + 2];
    for (let i = 0; i < 60; i++) {
      const secret = randomBytes(longueursSecret[i % longueursSecret.length]);
      const sel = randomBytes(longueursSel[(i * 7) % longueursSel.length]);
      const octets = longueursCle[i % longueursCle.length];
      const iterations = i < iterationsTestees.length ? iterationsTestees[i] : randomInt(1, 40);
      const cas = { secret: hex(secret), sel: hex(sel), iterations, octets };
      expect({ ...cas, cle: hex(await wasm.deriver(secret, sel, iterations, octets)) }).toEqual({
        ...cas,
        cle: reference(secret, sel, iterations, octets),
      });
    }
  });

  it('runs derivations side by side, and gives the thread back when asked', async () => {
    const wasm = await chargerPbkdf2Wasm();
    const [a, b] = [texte('042917'), texte(' Mötdepässe€ 🔑 ñ ')];
    const sel = randomBytes(16);
    let tours = 0;
    const minuterie = setInterval(() => tours++, 0);
    try {
      const [cleA, cleB] = await Promise.all([
        wasm.deriver(a, sel, 20_000, 32, 1),
        wasm.deriver(b, sel, 20_000, 32, 1),
      ]);
      expect([hex(cleA), hex(cleB)]).toEqual([reference(a, sel, 20_000, 32), reference(b, sel, 20_000, 32)]);
    } finally {
      clearInterval(minuterie);
    }
    expect(tours).toBeGreaterThan(0);
  });

  it.each([0, -1, 1.5, Number.NaN, 2 ** 32])('refuses %d iterations, as Web Crypto does', async (iterations) => {
    const wasm = await chargerPbkdf2Wasm();
    await expect(wasm.deriver(texte('123456'), texte('sel'), iterations, 32)).rejects.toThrow(/itérations/);
  });

  it('does not load bytes that are not our module', async () => {
    await expect(chargerPbkdf2Wasm(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0xff]))).rejects.toThrow();
  });
});

describe('deriverSansWebCrypto', () => {
  const demande = { secret: '042917', selHex: '00a1b2c3d4e5f60718293a4b5c6d7e8f', iterations: 3000 };
  const attendu = pbkdf2Sync('042917', Buffer.from(demande.selHex, 'hex'), 3000, 32, 'sha256').toString('hex');
  const indisponible = () => Promise.reject(new WebAssembly.CompileError('Refused to compile: wasm-unsafe-eval'));

  it.each([
    ['WebAssembly by default', {}, {}, 'webassembly'],
    ['the library where WebAssembly cannot run', {}, { charger: indisponible }, 'bibliotheque'],
    ['the library, yielding, where WebAssembly cannot run', {}, { charger: indisponible, pauseMs: 5 }, 'bibliotheque'],
    ['the library when asked', { moteur: 'bibliotheque' as const }, {}, 'bibliotheque'],
    ['WebAssembly, yielding', {}, { pauseMs: 5 }, 'webassembly'],
  ])('%s: the same hash', async (_nom, forcer, options, moteur) => {
    expect(await deriverSansWebCrypto({ ...demande, ...forcer }, options)).toEqual({ hash: attendu, moteur });
  });

  it('rejects a malformed salt and a count Web Crypto refuses', async () => {
    await expect(deriverSansWebCrypto({ ...demande, selHex: 'zz' })).rejects.toThrow();
    await expect(deriverSansWebCrypto({ ...demande, iterations: 0 })).rejects.toThrow();
  });

  it('falls back to the library when the module fails during a derivation', async () => {
    const defaillant = async () => ({ deriver: () => Promise.reject(new Error('Mémoire insuffisante.')) });
    expect(await deriverSansWebCrypto(demande, { charger: defaillant })).toEqual({
      hash: attendu,
      moteur: 'bibliotheque',
    });
  });
});
