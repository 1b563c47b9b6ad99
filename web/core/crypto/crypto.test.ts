import { afterEach, describe, expect, it, vi } from 'vitest';
import { empreinteSha256, empreinteSha256Synchrone } from './empreinte';
import { nouvelUuid, octetsAleatoires, uuidV4DepuisOctets } from './aleatoire';

const vecteurs: Array<[string, string]> = [
  ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
  ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  [
    'abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq',
    '248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1',
  ],
];
const accents = 'Préparatifs | été — ½ € 🇨🇬';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('empreinteSha256', () => {
  it.each(vecteurs)('known digest of %j', async (texte, attendu) => {
    expect(await empreinteSha256(texte)).toBe(attendu);
    expect(empreinteSha256Synchrone(texte)).toBe(attendu);
  });

  it.each([accents, 'x'.repeat(100_000)])('native digest and library digest agree', async (texte) => {
    expect(empreinteSha256Synchrone(texte)).toBe(await empreinteSha256(texte));
  });

  it('falls back to the library when crypto.subtle is absent', async () => {
    const natif = await empreinteSha256(accents);
    vi.stubGlobal('crypto', { getRandomValues: (a: Uint8Array) => a });
    expect(await empreinteSha256(accents)).toBe(natif);
  });
});

describe('nouvelUuid', () => {
  it('gives distinct version-4 UUIDs with and without crypto.randomUUID', () => {
    const natifs = new Set(Array.from({ length: 50 }, () => nouvelUuid()));
    const vrai = globalThis.crypto;
    vi.stubGlobal('crypto', { getRandomValues: (a: Uint8Array) => vrai.getRandomValues(a) });
    const secours = new Set(Array.from({ length: 50 }, () => nouvelUuid()));
    for (const u of [...natifs, ...secours]) expect(u).toMatch(UUID_V4);
    expect(natifs.size).toBe(50);
    expect(secours.size).toBe(50);
  });

  it('sets the version and variant bits of any 16 bytes', () => {
    expect(uuidV4DepuisOctets(new Uint8Array(16).fill(0xff))).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    expect(uuidV4DepuisOctets(new Uint8Array(16))).toBe('00000000-0000-4000-8000-000000000000');
  });

  it('fills buffers larger than one getRandomValues call', () => {
    const octets = octetsAleatoires(70_000);
    expect(octets.length).toBe(70_000);
    expect(octets.subarray(66_000).some((o) => o !== 0)).toBe(true);
  });
});
