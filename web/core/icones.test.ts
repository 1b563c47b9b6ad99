import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { NOMS_ICONES } from './icones';

const dossier = join(__dirname, '..', 'assets', 'icones');

describe('jeu d’icônes', () => {
  it('a exactement un fichier SVG par nom déclaré', () => {
    const fichiers = readdirSync(dossier)
      .filter((f) => f.endsWith('.svg'))
      .map((f) => f.replace(/\.svg$/, ''));
    expect(fichiers.sort()).toEqual([...NOMS_ICONES].sort());
    expect(new Set(NOMS_ICONES).size).toBe(57);
  });

  it('garde la licence de la bibliothèque et un trait visible dans une image', () => {
    expect(readFileSync(join(dossier, 'LICENCE-lucide.txt'), 'utf8')).toContain('ISC License');
    for (const nom of NOMS_ICONES) {
      expect(readFileSync(join(dossier, `${nom}.svg`), 'utf8')).not.toContain('currentColor');
    }
  });
});
