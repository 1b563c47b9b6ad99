import { afterEach, describe, expect, it } from 'vitest';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BaseLocale } from '../db/base-locale';
import { enregistrerFiche, supprimerFiches } from '../db/fiches';
import { CopieSimulee } from './copie-simulee-de-test';
import { EmetteurCopie, reprendreCopie } from './emetteur';
import { planifierMagasin } from './plan-rattrapage';
import { appliquerRattrapage, confirmationNecessaire, preparerRattrapage, rattraperCopie } from './rattrapage';
import { reconstruireDepuisCopie } from './reconstruction';

const TABLE = 'voyages_projets';
const bases: BaseLocale[] = [];

function nouvelleBase(): BaseLocale {
  const base = new BaseLocale({ indexedDB: new IDBFactory(), IDBKeyRange, copieDurable: true });
  bases.push(base);
  return base;
}

afterEach(() => {
  for (const base of bases.splice(0)) base.close();
});

const destination = async (base: BaseLocale, id: string) =>
  ((await base.table(TABLE).get(id)) as { destination?: string } | undefined)?.destination;

describe('the other window moved the copy ahead', () => {
  it('shows what would change, writes nothing until applied, then the newer version wins on both sides', async () => {
    const copie = new CopieSimulee();
    // Window A writes four trips, all copied.
    const a = nouvelleBase();
    for (const id of ['x', 'y', 'w', 'v']) await enregistrerFiche(a, TABLE, { id, destination: `${id} 1` }, 'awa');
    await reprendreCopie(a, copie.invoquer);

    // Window B finds them, edits x twice, adds z, removes w.
    const b = nouvelleBase();
    await reconstruireDepuisCopie(b, copie.revision, copie.invoquer);
    await enregistrerFiche(b, TABLE, { id: 'x', destination: 'x de B' }, 'awa');
    await enregistrerFiche(b, TABLE, { id: 'x', destination: 'x de B encore' }, 'awa');
    await enregistrerFiche(b, TABLE, { id: 'z', destination: 'z de B' }, 'awa');
    await supprimerFiches(b, TABLE, ['w'], 'awa');
    await new EmetteurCopie(b, () => {}, copie.invoquer).signaler();
    expect(await b.envois.count()).toBe(0);

    // Meanwhile A, whose copy could not be written, edited x once and y: both unsent.
    await enregistrerFiche(a, TABLE, { id: 'x', destination: 'x de A' }, 'awa');
    await enregistrerFiche(a, TABLE, { id: 'y', destination: 'y de A' }, 'awa');

    // The copy refuses A's batch; waiting for the user's choice, A's emitter sends nothing more.
    const enAttente = await a.envois.count();
    const etats: string[] = [];
    const emetteurA = new EmetteurCopie(
      a,
      (e) => etats.push(e.etat),
      copie.invoquer,
      async () => false,
    );
    await emetteurA.signaler();
    await emetteurA.signaler();
    expect(etats).toEqual(['en-attente']);
    expect(await a.envois.count()).toBe(enAttente);

    const plan = await preparerRattrapage(a, copie.revision, copie.invoquer);
    expect(confirmationNecessaire(plan)).toBe(true);
    expect(plan.ecrasees).toEqual([{ magasin: TABLE, cle: 'x' }]);
    expect(plan.gardees).toContainEqual({ magasin: TABLE, cle: 'y' });
    expect(plan.suppressions).toBe(1);
    expect(plan.parMagasin[TABLE].prises.map((f) => f.id).sort()).toEqual(['x', 'z']);
    expect(plan.tablesCopie[TABLE]).toHaveLength(4);
    expect(plan.tablesIci[TABLE]).toHaveLength(4);
    // Reading the plan wrote nothing.
    expect(await destination(a, 'x')).toBe('x de A');
    expect(await a.table(TABLE).get('z')).toBeUndefined();

    await appliquerRattrapage(a, plan);
    expect(await destination(a, 'x')).toBe('x de B encore');
    expect(await destination(a, 'y')).toBe('y de A');
    expect(await destination(a, 'z')).toBe('z de B');
    expect(await a.table(TABLE).get('w')).toBeUndefined();
    // The replaced change of A never reaches the copy; A's kept change does.
    expect((await a.envois.toArray()).some((e) => e.magasin === TABLE && e.cle === 'x')).toBe(false);
    await new EmetteurCopie(a, () => {}, copie.invoquer).signaler();
    expect(await a.envois.count()).toBe(0);
    const copiees = Object.fromEntries(copie.magasin(TABLE).map((f) => [f.id, f.destination]));
    expect(copiees).toEqual({ x: 'x de B encore', y: 'y de A', z: 'z de B', v: 'v 1' });
  });

  it('takes a copy simply ahead without asking, and sends again what a remade copy lost', async () => {
    const copie = new CopieSimulee();
    const a = nouvelleBase();
    await enregistrerFiche(a, TABLE, { id: 'x', destination: 'x 1' }, 'awa');
    await enregistrerFiche(a, TABLE, { id: 'seule-ici', destination: 'A seule' }, 'awa');
    await new EmetteurCopie(a, () => {}, copie.invoquer).signaler();

    // B remade the copy from its own data only (it never held "seule-ici"), then edited x.
    const b = nouvelleBase();
    await reconstruireDepuisCopie(b, copie.revision, copie.invoquer);
    await b.table(TABLE).delete('seule-ici');
    await enregistrerFiche(b, TABLE, { id: 'x', destination: 'x de B' }, 'awa');
    await reprendreCopie(b, copie.invoquer);
    expect(copie.magasin(TABLE).map((f) => f.id)).toEqual(['x']);

    // A has nothing unsent: start-up takes the copy in without asking, and "seule-ici" goes to it again.
    const plan = await rattraperCopie(a, copie.invoquer, copie.revision);
    expect(confirmationNecessaire(plan)).toBe(false);
    expect(await destination(a, 'x')).toBe('x de B');
    await enregistrerFiche(a, TABLE, { id: 'nouvelle', destination: 'après' }, 'awa');
    await new EmetteurCopie(a, () => {}, copie.invoquer).signaler();
    expect(await a.envois.count()).toBe(0);
    expect(
      copie
        .magasin(TABLE)
        .map((f) => f.id)
        .sort(),
    ).toEqual(['nouvelle', 'seule-ici', 'x']);
  });

  it('plans record by record', () => {
    const f = (id: string, version: number, destination = `${id}${version}`) => ({
      id,
      version_enregistrement: version,
      destination,
    });
    // [copy, here, unsent here, expected: taken | replaces unsent | kept | unchanged]
    const cas: [ReturnType<typeof f>, ReturnType<typeof f> | undefined, boolean, string][] = [
      [f('a', 1), undefined, false, 'prise'],
      [f('a', 1), undefined, true, 'gardee'],
      [f('a', 2), f('a', 2), false, 'inchangee'],
      [f('a', 3), f('a', 2), false, 'prise'],
      [f('a', 2, 'B'), f('a', 2, 'A'), false, 'prise'],
      [f('a', 3), f('a', 2), true, 'ecrasee'],
      [f('a', 2, 'B'), f('a', 2, 'A'), true, 'gardee'],
      [f('a', 2), f('a', 4), true, 'gardee'],
    ];
    for (const [distant, local, attente, attendu] of cas) {
      const p = planifierMagasin({
        distants: [distant],
        locaux: [local],
        seulementIci: [],
        cleChemin: 'id',
        enAttente: new Set(attente ? ['a'] : []),
        supprimesAilleurs: new Set(),
      });
      const obtenu = p.ecrasees.length
        ? 'ecrasee'
        : p.gardees.length
          ? 'gardee'
          : p.prises.length
            ? 'prise'
            : 'inchangee';
      expect(obtenu, JSON.stringify([distant, local, attente])).toBe(attendu);
    }
  });
});
