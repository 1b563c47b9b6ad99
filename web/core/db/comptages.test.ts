import { afterEach, describe, expect, it } from 'vitest';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BaseLocale } from './base-locale';
import { compterFiches } from './comptages';
import type { Fiche } from './fiche';

const bases: BaseLocale[] = [];
afterEach(() => {
  for (const base of bases.splice(0)) base.close();
});

describe('compterFiches', () => {
  it('counts across several pages of reads, training records left out', async () => {
    const base = new BaseLocale({ indexedDB: new IDBFactory(), IDBKeyRange });
    bases.push(base);
    await base.open();
    // 4,500 trips: more than two pages; every 100th a training record, some on the pages' edges.
    const voyages = Array.from({ length: 4_500 }, (_x, i) => ({
      id: `v${String(i).padStart(5, '0')}`,
      est_formation: i % 100 === 99,
    }));
    await base.tableModule('voyages_projets').bulkPut(voyages as unknown as Fiche[]);
    await base.tableModule('budget_voyage').bulkPut([{ id: 'b', est_formation: true }] as unknown as Fiche[]);
    expect(await compterFiches(base)).toEqual({ module1: 4_455, module2: 0, module3: 0, module4: 0, module5: 0 });
  });
});
