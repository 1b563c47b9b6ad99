import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { BaseLocale } from './base-locale';
import { nouvelleBaseDeTest } from './base-de-test';
import { effacerExemples, genererExemples } from './exemples';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { lireTombstones } from './tombstones';
import { verifierJournal } from '../journal/journal';

let base: BaseLocale;
beforeEach(() => {
  base = nouvelleBaseDeTest();
});
afterEach(() => base.close());

const journal = async () =>
  (await base.journal.orderBy('horodatage').toArray()).map(
    (e) => `${e.utilisateur} ${e.action} ${e.cible} ${e.details}`,
  );

describe('genererExemples', () => {
  it('writes the 15 examples once, with computed fields, and journals both runs', async () => {
    expect(await genererExemples(base, 'proprietaire')).toBe(15);
    expect(await genererExemples(base, 'proprietaire')).toBe(0);
    expect(await journal()).toEqual([
      'proprietaire GENERATION_EXEMPLES tous_modules nb=15',
      'proprietaire GENERATION_EXEMPLES tous_modules nb=0',
    ]);

    const visa = await base.tableModule('dossiers_visa').toArray();
    expect(visa.map((f) => f.id)).toEqual(['ex-module2-1', 'ex-module2-2', 'ex-module2-3']);
    expect(visa[2]).toMatchObject({
      reference_piece: 'VIS-VIZ-103',
      montant_total: 30000,
      reste_a_payer: 30000,
      op_uuid: 'op-ex-module2-3',
      version_enregistrement: 1,
      est_exemple: true,
      est_formation: false,
    });
    expect(visa[2].cree_le).toBe(visa[2].modifie_le);
    expect((await base.tableModule('voyages_projets').get('ex-module1-1'))?.reste_a_payer).toBe(1050000);
  });

  it('writes a deleted example again and leaves its tombstone', async () => {
    await genererExemples(base, 'proprietaire');
    await enregistrerFiche(base, 'voyages_projets', { id: 'ex-module1-1', statut: 'Effectué' }, 'awa');
    await supprimerFiches(base, 'voyages_projets', ['ex-module1-2'], 'awa');

    expect(await genererExemples(base, 'proprietaire')).toBe(1);
    expect(await base.tableModule('voyages_projets').get('ex-module1-2')).toMatchObject({
      version_enregistrement: 1,
      est_exemple: true,
    });
    expect((await base.tableModule('voyages_projets').get('ex-module1-1'))?.statut).toBe('Effectué');
    expect((await lireTombstones(base)).map((t) => t.id)).toEqual(['ex-module1-2']);
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 4 });
  });
});

describe('effacerExemples', () => {
  it('deletes only records still marked as examples, without tombstones', async () => {
    await genererExemples(base, 'proprietaire');
    await enregistrerFiche(base, 'budget_voyage', { id: 'ex-module5-1', est_exemple: false }, 'awa');
    await enregistrerFiche(base, 'budget_voyage', { designation: 'réel' }, 'awa');

    expect(await effacerExemples(base, 'kofi')).toBe(14);
    expect((await base.tableModule('budget_voyage').toArray()).map((f) => f.est_exemple)).toEqual([false, false]);
    for (const table of base.tablesModules().filter((t) => t.name !== 'budget_voyage'))
      expect(await table.count()).toBe(0);
    expect(await lireTombstones(base)).toEqual([]);
    expect((await journal()).at(-1)).toBe('kofi EFFACEMENT_EXEMPLES tous_modules nb=14');
  });
});
