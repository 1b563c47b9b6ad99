import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BaseLocale } from './base-locale';
import { nouvelleBaseDeTest } from './base-de-test';
import { simulerPanneJournal } from './panne-de-test';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { CLES_META, TOMBSTONES_MAX, type Tombstone } from './fiche';
import { lireTombstones } from './tombstones';
import { verifierJournal } from '../journal/journal';

const TABLE = 'voyages_projets';
let base: BaseLocale;

function journal() {
  return base.journal.orderBy('horodatage').toArray();
}

beforeEach(() => {
  base = nouvelleBaseDeTest();
});
afterEach(() => {
  vi.useRealTimers();
  base.close();
});

describe('enregistrerFiche', () => {
  it('applies a write only once per op_uuid', async () => {
    const donnees = { id: 'v1', op_uuid: 'op-a', destination: 'Lomé' };
    const premiere = await enregistrerFiche(base, TABLE, donnees, 'awa');
    const seconde = await enregistrerFiche(base, TABLE, { ...donnees, destination: 'Accra' }, 'awa');
    expect(seconde).toEqual(premiere);
    expect(await base.tableModule(TABLE).toArray()).toEqual([premiere]);
    expect(premiere).toMatchObject({
      version_enregistrement: 1,
      destination: 'Lomé',
      est_exemple: false,
      est_formation: false,
    });
    expect((await journal()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['awa', 'CREATION', 'voyages_projets:v1', 'version=1'],
    ]);
  });

  it('gives a new record a UUID and keeps creation time through edits', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-11-27T09:41:05.120Z'));
    const creee = await enregistrerFiche(base, TABLE, { destination: 'Dakar', extra: 'gardé' }, 'awa');
    expect(creee.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(creee.cree_le).toBe('2026-11-27T09:41:05.120Z');

    vi.setSystemTime(new Date('2026-11-28T10:00:00.000Z'));
    const modifiee = await enregistrerFiche(
      base,
      TABLE,
      // System fields in the data are ignored, except est_exemple.
      {
        id: creee.id,
        statut: 'Effectué',
        cree_le: 'faux',
        modifie_le: 'faux',
        version_enregistrement: 40,
        est_formation: true,
      },
      'kofi',
    );
    expect(modifiee).toMatchObject({
      destination: 'Dakar',
      extra: 'gardé',
      statut: 'Effectué',
      cree_le: '2026-11-27T09:41:05.120Z',
      modifie_le: '2026-11-28T10:00:00.000Z',
      version_enregistrement: 2,
      est_formation: false,
    });
    expect(modifiee.op_uuid).not.toBe(creee.op_uuid);
    expect((await journal()).map((e) => `${e.utilisateur} ${e.action} ${e.details}`)).toEqual([
      'awa CREATION version=1',
      'kofi MODIFICATION version=2',
    ]);
  });

  it('turns an edited example into a real record only when the data says so', async () => {
    await enregistrerFiche(base, TABLE, { id: 'ex', est_exemple: true }, 'awa');
    expect((await enregistrerFiche(base, TABLE, { id: 'ex', statut: 'x' }, 'awa')).est_exemple).toBe(true);
    expect((await enregistrerFiche(base, TABLE, { id: 'ex', est_exemple: false }, 'awa')).est_exemple).toBe(false);
  });

  it('removes the tombstone of a deleted record written again, which restarts at version 1', async () => {
    await enregistrerFiche(base, TABLE, { id: 'v1' }, 'awa');
    await enregistrerFiche(base, TABLE, { id: 'v1', statut: 'b' }, 'awa');
    await supprimerFiches(base, TABLE, ['v1'], 'awa');
    await base.meta.put({
      cle: CLES_META.TOMBSTONES,
      valeur: [...(await lireTombstones(base)), { table: 'dossiers_visa', id: 'v1', deleted_at: 't', deleted_by: 'x' }],
    });
    const recreee = await enregistrerFiche(base, TABLE, { id: 'v1' }, 'awa');
    expect(recreee.version_enregistrement).toBe(1);
    expect((await lireTombstones(base)).map((t) => `${t.table}|${t.id}`)).toEqual(['dossiers_visa|v1']);
    expect((await journal()).at(-1)).toMatchObject({ action: 'CREATION', details: 'version=1' });
  });

  it('leaves tombstones and journal alone in training mode', async () => {
    await enregistrerFiche(base, TABLE, { id: 'v1' }, 'awa');
    await supprimerFiches(base, TABLE, ['v1'], 'awa');
    const avant = await journal();
    const fiche = await enregistrerFiche(base, TABLE, { id: 'v1' }, 'apprenant', true);
    expect(fiche).toMatchObject({ est_formation: true, version_enregistrement: 1 });
    expect(await lireTombstones(base)).toHaveLength(1);
    expect(await journal()).toEqual(avant);
  });

  it('a form saved over a record another window changed since keeps the other window on its fields', async () => {
    const ouverte = await enregistrerFiche(
      base,
      TABLE,
      { id: 'v1', destination: 'Lomé', statut: 'En préparation' },
      'awa',
    );
    // Another window (or a collaborator's change pulled meanwhile) changes the status.
    await enregistrerFiche(base, TABLE, { ...ouverte, op_uuid: 'op-b', statut: 'Confirmé' }, 'binta');
    // This form, opened before, changes the destination only.
    const finale = await enregistrerFiche(
      base,
      TABLE,
      { ...ouverte, op_uuid: 'op-c', destination: 'Accra' },
      'awa',
      false,
      ouverte,
    );
    expect(finale).toMatchObject({ destination: 'Accra', statut: 'Confirmé', version_enregistrement: 3 });
    // Without what the form opened, the whole form is written, as before.
    const ecrasee = await enregistrerFiche(base, TABLE, { ...ouverte, op_uuid: 'op-d' }, 'awa');
    expect(ecrasee).toMatchObject({ destination: 'Lomé', statut: 'En préparation' });
  });

  it('refuses a table outside the catalogue', async () => {
    await expect(enregistrerFiche(base, 'comptes', { id: 'x' }, 'awa')).rejects.toThrow('Table inconnue : comptes.');
  });

  it('keeps the chain intact under concurrent saves in the same millisecond', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T02:08:58.346Z'));
    await Promise.all(Array.from({ length: 25 }, (_, i) => enregistrerFiche(base, TABLE, { id: `f${i}` }, 'awa')));
    const entrees = await journal();
    expect(new Set(entrees.map((e) => e.horodatage)).size).toBe(25);
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 25 });
  });
});

describe('supprimerFiches', () => {
  it('counts every id given, existing or not, and marks each', async () => {
    await enregistrerFiche(base, TABLE, { id: 'a' }, 'awa');
    await enregistrerFiche(base, TABLE, { id: 'b' }, 'awa');
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-02T08:00:00.000Z'));
    expect(await supprimerFiches(base, TABLE, ['a', 'b', 'disparu'], 'kofi')).toBe(3);
    expect(await base.tableModule(TABLE).count()).toBe(0);
    expect(await lireTombstones(base)).toEqual(
      ['a', 'b', 'disparu'].map((id) => ({
        table: TABLE,
        id,
        deleted_at: '2026-12-02T08:00:00.000Z',
        deleted_by: 'kofi',
      })),
    );
    expect((await journal()).at(-1)).toMatchObject({ action: 'SUPPRESSION_GROUPEE', cible: TABLE, details: 'nb=3' });
  });

  it('does nothing for an empty list', async () => {
    expect(await supprimerFiches(base, TABLE, [], 'awa')).toBe(0);
    expect(await base.journal.count()).toBe(0);
  });

  it(`keeps the ${TOMBSTONES_MAX} youngest tombstones and refreshes a pair in place`, async () => {
    const anciennes: Tombstone[] = Array.from({ length: TOMBSTONES_MAX }, (_, i) => ({
      table: TABLE,
      id: `t${i}`,
      deleted_at: '2026-01-01T00:00:00.000Z',
      deleted_by: 'awa',
    }));
    await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur: anciennes });

    await supprimerFiches(base, TABLE, ['nouvelle'], 'kofi');
    let liste = await lireTombstones(base);
    expect(liste).toHaveLength(TOMBSTONES_MAX);
    expect(liste[0].id).toBe('t1');
    expect(liste.at(-1)).toMatchObject({ id: 'nouvelle', deleted_by: 'kofi' });

    await supprimerFiches(base, TABLE, ['t5'], 'kofi');
    liste = await lireTombstones(base);
    expect(liste).toHaveLength(TOMBSTONES_MAX);
    expect(liste[4]).toMatchObject({ id: 't5', deleted_by: 'kofi' });
    expect(liste[4].deleted_at).not.toBe('2026-01-01T00:00:00.000Z');
    expect(liste.at(-1)?.id).toBe('nouvelle');
  });
});

describe('a failing transaction changes nothing', () => {
  it.each([
    [
      'a rewrite of a deleted record',
      (b: BaseLocale) => enregistrerFiche(b, TABLE, { id: 'a', statut: 'neuf' }, 'awa'),
    ],
    ['an edit', (b: BaseLocale) => enregistrerFiche(b, TABLE, { id: 'b', statut: 'neuf' }, 'awa')],
    ['a group deletion', (b: BaseLocale) => supprimerFiches(b, TABLE, ['b', 'c'], 'awa')],
  ])('%s', async (_cas, operation) => {
    const panne = simulerPanneJournal(base);
    for (const id of ['a', 'b', 'c']) await enregistrerFiche(base, TABLE, { id, statut: 'ancien' }, 'awa');
    await supprimerFiches(base, TABLE, ['a'], 'awa');
    const instantane = async () => ({
      fiches: await base.tableModule(TABLE).toArray(),
      tombstones: await lireTombstones(base),
      journal: await journal(),
    });
    const avant = await instantane();

    panne.actif = true;
    await expect(operation(base)).rejects.toThrow();
    panne.actif = false;

    expect(await instantane()).toEqual(avant);
  });
});
