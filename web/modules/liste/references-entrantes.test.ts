import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES, moduleParId } from '../../core/catalogue';
import { compterReferencesEntrantes, texteReferencesEntrantes } from './references-entrantes';

const voyages = moduleParId('module1')!;

describe('références entrantes d’une suppression', () => {
  it('compte, par module, les fiches qui nomment un voyage supprimé', () => {
    const supprimes = [
      { id: 'v1', code_voyage: 'VIZ-1' },
      { id: 'v2', code_voyage: 'VIZ-2' },
    ];
    const tables: Record<string, Record<string, unknown>[]> = {};
    for (const m of CATALOGUE_MODULES) {
      const champ = m.champs.find((c) => c.type === 'reference' && c.reference === voyages.table);
      if (!champ) continue;
      tables[m.table] = [
        { id: `${m.id}-a`, [champ.cle]: 'VIZ-1' },
        { id: `${m.id}-b`, [champ.cle]: ' VIZ-2 ' },
        { id: `${m.id}-c`, [champ.cle]: 'VIZ-9' },
      ];
    }
    const references = compterReferencesEntrantes(voyages, supprimes, CATALOGUE_MODULES, tables);
    expect(references.length).toBeGreaterThan(0);
    for (const r of references) expect(r.nombre).toBe(2);
    expect(texteReferencesEntrantes(references.slice(0, 1))).toBe(`2 fiche(s) de « ${references[0].module} »`);
    expect(
      compterReferencesEntrantes(voyages, [{ id: 'v3', code_voyage: 'VIZ-3' }], CATALOGUE_MODULES, tables),
    ).toEqual([]);
  });
});
