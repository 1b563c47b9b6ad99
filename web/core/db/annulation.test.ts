import { describe, expect, it } from 'vitest';
import { nouvelleBaseDeTest } from './base-de-test';
import { annulerSuppression } from './annulation';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { lireTombstones } from './tombstones';

describe('annuler une suppression', () => {
  it('rend les fiches avec une version au-dessus de la supprimée et retire leurs marques de suppression', async () => {
    const base = nouvelleBaseDeTest();
    const a = await enregistrerFiche(base, 'voyages_projets', { id: 'a', destination: 'Dakar' }, 'p');
    await enregistrerFiche(base, 'voyages_projets', { id: 'a', destination: 'Lomé' }, 'p');
    const avant = (await base.tableModule('voyages_projets').get('a'))!;
    await supprimerFiches(base, 'voyages_projets', ['a'], 'p');
    expect(await lireTombstones(base)).toHaveLength(1);

    expect(await annulerSuppression(base, 'voyages_projets', [avant], 'p')).toBe(1);
    const rendue = (await base.tableModule('voyages_projets').get('a'))!;
    expect(rendue).toMatchObject({ destination: 'Lomé', version_enregistrement: 3, cree_le: a.cree_le });
    expect(rendue.op_uuid).not.toBe(avant.op_uuid);
    expect(await lireTombstones(base)).toEqual([]);
  });
});
