import { describe, expect, it } from 'vitest';
import type { Stockage } from '../stockage';
import { appliquerPreferencesFormulaire, lirePreferencesFormulaire } from './preferences-formulaire';

function memoire(initial: Record<string, unknown> = {}): Stockage & { lire(c: string): unknown } {
  const d = new Map(Object.entries(initial).map(([c, v]) => [c, typeof v === 'string' ? v : JSON.stringify(v)]));
  return {
    getItem: (c) => d.get(c) ?? null,
    setItem: (c, v) => void d.set(c, v),
    removeItem: (c) => void d.delete(c),
    lire: (c) => (d.has(c) ? JSON.parse(d.get(c)!) : undefined),
  };
}

describe('lirePreferencesFormulaire', () => {
  it('gives the defaults of each screen class when nothing is stored or the entry is unreadable', () => {
    expect(lirePreferencesFormulaire(memoire(), false)).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    expect(lirePreferencesFormulaire(memoire(), true)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(lirePreferencesFormulaire(memoire({ 'zephal-form-affichage': '{pas du json' }), false).hauteurChampPx).toBe(
      44,
    );
    expect(lirePreferencesFormulaire(null, false).hauteurChampPx).toBe(44);
  });

  it('limits stored values and reads 0 as the default', () => {
    const s = memoire({ 'zephal-form-affichage': { hauteurChampPx: 70, espacementLibellePx: 0 } });
    expect(lirePreferencesFormulaire(s, false)).toEqual({ hauteurChampPx: 56, espacementLibellePx: 8 });
    const t = memoire({ 'zephal-form-affichage-android': { hauteurChampPx: 30, espacementLibellePx: 'x' } });
    expect(lirePreferencesFormulaire(t, true)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });

  it("prefers the account's own entry over the class entry", () => {
    const s = memoire({
      'zephal-form-affichage': { hauteurChampPx: 48, espacementLibellePx: 6 },
      'zephal-form-affichage-u1': { hauteurChampPx: 56, espacementLibellePx: 12 },
    });
    expect(lirePreferencesFormulaire(s, false, 'u1')).toEqual({ hauteurChampPx: 56, espacementLibellePx: 12 });
    expect(lirePreferencesFormulaire(s, false, 'u2')).toEqual({ hauteurChampPx: 48, espacementLibellePx: 6 });
  });

  it('in phone mode reads 44/8 without the customised flag as 40/2 and rewrites it', () => {
    const s = memoire({ 'zephal-form-affichage-android-u1': { hauteurChampPx: 44, espacementLibellePx: 8 } });
    expect(lirePreferencesFormulaire(s, true, 'u1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    const reecrit = { hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 };
    expect(s.lire('zephal-form-affichage-android-u1')).toEqual(reecrit);
    expect(s.lire('zephal-form-affichage-android')).toEqual(reecrit);

    const choisi = memoire({
      'zephal-form-affichage-android': { hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true },
    });
    expect(lirePreferencesFormulaire(choisi, true)).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });
});

describe('appliquerPreferencesFormulaire', () => {
  it('sets the CSS variables, stores under the class and account keys, and keeps the stored flag', () => {
    const s = memoire({
      'zephal-form-affichage': { hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true },
    });
    const proprietes: Record<string, string> = {};
    appliquerPreferencesFormulaire(
      s,
      { setProperty: (n, v) => void (proprietes[n] = v) },
      false,
      {
        hauteurChampPx: 60,
        espacementLibellePx: 1,
      },
      'u1',
    );
    expect(proprietes).toEqual({ '--zephal-field-height': '56px', '--zephal-label-gap': '2px' });
    const attendu = { hauteurChampPx: 56, espacementLibellePx: 2, personnaliseParUtilisateur: true, versionSchema: 2 };
    expect(s.lire('zephal-form-affichage')).toEqual(attendu);
    expect(s.lire('zephal-form-affichage-u1')).toEqual(attendu);
    // Read back, the account keeps its 56 px after a restart.
    expect(lirePreferencesFormulaire(s, false, 'u1').hauteurChampPx).toBe(56);
  });

  it('ignores a storage that refuses writes', () => {
    const plein: Stockage = {
      getItem: () => null,
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
      removeItem: () => undefined,
    };
    expect(appliquerPreferencesFormulaire(plein, null, true, { hauteurChampPx: 48, espacementLibellePx: 4 })).toEqual({
      hauteurChampPx: 48,
      espacementLibellePx: 4,
    });
  });
});
