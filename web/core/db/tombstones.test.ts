import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { BaseLocale } from './base-locale';
import { nouvelleBaseDeTest } from './base-de-test';
import { enregistrerFiche } from './fiches';
import { CLES_META, fusionnerListesTombstones, type Tombstone } from './fiche';
import { appliquerTombstones, fusionnerTombstones, lireTombstones } from './tombstones';

let base: BaseLocale;
beforeEach(() => {
  base = nouvelleBaseDeTest();
});
afterEach(() => base.close());

const marque = (table: string, id: string, deleted_by = 'kofi'): Tombstone => ({
  table,
  id,
  deleted_at: '2026-12-01T10:00:00.000Z',
  deleted_by,
});

describe('lireTombstones', () => {
  it.each([
    ['missing', undefined],
    ['not a list', { a: 1 }],
    ['text', 'abc'],
  ])('reads an empty list when the stored value is %s', async (_cas, valeur) => {
    if (valeur !== undefined) await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur });
    expect(await lireTombstones(base)).toEqual([]);
  });
});

describe('fusionnerTombstones', () => {
  it('keeps one tombstone per pair, in first-seen order, the incoming value winning', async () => {
    await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur: [marque('t', 'a', 'x'), marque('t', 'b', 'x')] });
    const fusion = await fusionnerTombstones(base, [marque('t', 'c'), marque('t', 'a'), marque('u', 'a')]);
    expect(fusion.map((t) => `${t.table}|${t.id}|${t.deleted_by}`)).toEqual([
      't|a|kofi',
      't|b|x',
      't|c|kofi',
      'u|a|kofi',
    ]);
    expect(await lireTombstones(base)).toEqual(fusion);
  });

  it('keeps the last entries under the cap and drops entries that are not objects', () => {
    const fusion = fusionnerListesTombstones([marque('t', '1'), marque('t', '2')], [null, 7, 'x', marque('t', '3')], 2);
    expect(fusion.map((t) => t.id)).toEqual(['2', '3']);
  });
});

describe('appliquerTombstones', () => {
  it('deletes the named local records whatever their version, and keeps every tombstone', async () => {
    await enregistrerFiche(base, 'voyages_projets', { id: 'a' }, 'awa');
    await enregistrerFiche(base, 'voyages_projets', { id: 'a', statut: 'modifiée' }, 'awa');
    await enregistrerFiche(base, 'dossiers_visa', { id: 'b' }, 'awa');
    const recus = [
      marque('voyages_projets', 'a'),
      marque('voyages_projets', 'a'),
      marque('dossiers_visa', 'absent'),
      marque('table_inconnue', 'b'),
      marque('dossiers_visa', ''),
      null,
    ];
    expect(await appliquerTombstones(base, recus, 'proprietaire')).toBe(1);
    expect(await base.tableModule('voyages_projets').count()).toBe(0);
    expect(await base.tableModule('dossiers_visa').count()).toBe(1);
    expect((await lireTombstones(base)).map((t) => `${t.table}|${t.id}`)).toEqual([
      'voyages_projets|a',
      'dossiers_visa|absent',
      'table_inconnue|b',
      'dossiers_visa|',
    ]);
    const derniere = await base.journal.orderBy('horodatage').last();
    expect(derniere).toMatchObject({
      utilisateur: 'proprietaire',
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: 'nb=1',
    });
  });

  it('journals nothing when nothing was deleted', async () => {
    expect(await appliquerTombstones(base, [], 'proprietaire')).toBe(0);
    expect(await appliquerTombstones(base, [marque('autre', 'x')], 'proprietaire')).toBe(0);
    expect(await base.journal.count()).toBe(0);
    expect(await lireTombstones(base)).toEqual([marque('autre', 'x')]);
  });
});
