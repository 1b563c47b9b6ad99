import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CLES_META, enregistrerFiche, supprimerFiches, type BaseLocale, type Fiche } from '../../core/db';
import { nouvelleBaseDeTest } from '../../core/db/base-de-test';
import { suivreEcritures, type MarqueEcriture } from './marque-ecriture';
import { ConstructeurSnapshot, construireSnapshotJson } from './snapshot-lecture';

const T = 'voyages_projets';
let base: BaseLocale;
let marque: MarqueEcriture;
let constructeur: ConstructeurSnapshot;

const fiche = (id: string, autres: Record<string, unknown> = {}): Fiche => ({
  id,
  op_uuid: `op-${id}`,
  cree_le: 'c',
  modifie_le: 'm',
  version_enregistrement: 1,
  est_exemple: false,
  est_formation: false,
  ...autres,
});

/** The snapshot with each table sorted by id: the builder keeps its own record order. */
function normalise(texte: string) {
  const d = JSON.parse(texte);
  for (const t of Object.keys(d.tables)) d.tables[t].sort((a: Fiche, b: Fiche) => (a.id < b.id ? -1 : 1));
  return d;
}

async function incremental() {
  constructeur.noter(marque.prendreModifications());
  return constructeur.texte([]);
}

beforeEach(async () => {
  base = nouvelleBaseDeTest();
  await base.open();
  marque = suivreEcritures(base);
  constructeur = new ConstructeurSnapshot(base);
});
afterEach(() => {
  marque.arreter();
  base.close();
});

describe('snapshot', () => {
  it('carries the identity, settings, accounts, invitations, tables without training records, and tombstones, in that order', async () => {
    await base.tableModule(T).bulkPut([fiche('a'), fiche('f', { est_formation: true })]);
    await base.comptes.put({ id: 'p', identifiant: 'marie' });
    await base.meta.put({
      cle: CLES_META.INVITATIONS,
      valeur: [{ code: '111111', expire_le: '2026-01-01T00:15:00.000Z' }],
    });
    const d = JSON.parse(await incremental());
    expect(Object.keys(d)).toEqual([
      'app_nom',
      'app_version',
      'identifiant_paquet',
      'structure',
      'comptes',
      'invitations',
      'tables',
      'tombstones',
    ]);
    expect(d).toMatchObject({
      app_nom: 'ZEPHAL Trelmo Pro',
      app_version: '1.0.1',
      identifiant_paquet: 'com.zephal.trelmo',
    });
    expect(d.structure.devise).toBe('FCFA');
    expect(d.invitations).toEqual([
      { code: '111111', expire_le: '2026-01-01T00:15:00.000Z', expire_le_ms: Date.parse('2026-01-01T00:15:00.000Z') },
    ]);
    expect(Object.keys(d.tables)).toEqual([
      'voyages_projets',
      'dossiers_visa',
      'vols_hebergements',
      'sante_bagages',
      'budget_voyage',
    ]);
    expect(d.tables[T].map((f: Fiche) => f.id)).toEqual(['a']);
  });

  it('after any mix of writes, reading only what changed gives what a full read gives', async () => {
    await base.tableModule(T).bulkPut([fiche('a'), fiche('b'), fiche('c')]);
    await incremental();

    await enregistrerFiche(base, T, { id: 'b', destination: 'Lomé' }, 'marie');
    await supprimerFiches(base, T, ['a'], 'marie');
    await enregistrerFiche(base, T, { id: 'n', destination: 'Accra' }, 'marie');
    await enregistrerFiche(base, T, { id: 'c' }, 'marie', true); // now a training record
    expect(normalise(await incremental())).toEqual(normalise(await construireSnapshotJson(base, [])));

    // A large bulk write and a clear are reported as ranges: the table is read again whole.
    await base.tableModule(T).bulkPut(Array.from({ length: 60 }, (_, i) => fiche(`g${i}`)));
    expect(normalise(await incremental())).toEqual(normalise(await construireSnapshotJson(base, [])));
    await base.tableModule('budget_voyage').put(fiche('z'));
    await base.tableModule(T).clear();
    const apres = normalise(await incremental());
    expect(apres).toEqual(normalise(await construireSnapshotJson(base, [])));
    expect(apres.tables[T]).toEqual([]);
    expect(apres.tables.budget_voyage.map((f: Fiche) => f.id)).toEqual(['z']);
  });
});
