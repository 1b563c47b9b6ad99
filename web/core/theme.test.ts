import { describe, expect, it } from 'vitest';
import { ecrireTheme, lireThemeCompte, lireThemeGlobal } from './theme';
import { type Stockage } from './stockage';

function memoire(): Stockage & { donnees: Map<string, string> } {
  const donnees = new Map<string, string>();
  return {
    donnees,
    getItem: (c) => donnees.get(c) ?? null,
    setItem: (c, v) => void donnees.set(c, v),
    removeItem: (c) => void donnees.delete(c),
  };
}

describe('theme', () => {
  it('reads "sombre" as dark and anything else as light', () => {
    const s = memoire();
    expect(lireThemeGlobal(s)).toBe('clair');
    s.setItem('zephal-theme', 'sombre');
    expect(lireThemeGlobal(s)).toBe('sombre');
    s.setItem('zephal-theme', 'violet');
    expect(lireThemeGlobal(s)).toBe('clair');
  });

  it("one account's theme does not change another's once each stored its own", () => {
    const s = memoire();
    ecrireTheme(s, 'sombre', 'a');
    ecrireTheme(s, 'clair', 'b');
    expect(lireThemeCompte(s, 'a')).toBe('sombre');
    expect(lireThemeCompte(s, 'b')).toBe('clair');
    // An account without its own key follows the global key (last written: clair).
    expect(lireThemeCompte(s, 'c')).toBe('clair');
  });

  it('storage errors give "clair" and are swallowed on write', () => {
    const cassé: Stockage = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
      removeItem: () => undefined,
    };
    expect(lireThemeGlobal(cassé)).toBe('clair');
    expect(lireThemeCompte(cassé, 'a')).toBe('clair');
    expect(() => ecrireTheme(cassé, 'sombre', 'a')).not.toThrow();
  });
});
