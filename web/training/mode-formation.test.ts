// Training records across the application: written beside real records in the
// same tables, they stay out of every real list, count, package, snapshot and
// the journal. One database, every reader that the real data goes through.
import { describe, expect, it } from 'vitest';
import { enregistrerFiche } from '../core/db';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { compterFiches } from '../core/db/comptages';
import { exporterPaquet } from '../data/sync';
import { chargerFiches } from '../modules/ecran/chargement';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { construireSnapshotJson } from '../team/hote/snapshot-lecture';
import { lireDonneesFormation } from './resultats';

const MODULE1 = CATALOGUE_MODULES[0];

describe('mode formation', () => {
  it('les fiches de formation restent hors des listes, compteurs, paquets, instantanés et du journal', async () => {
    const base = nouvelleBaseDeTest();
    await enregistrerFiche(base, MODULE1.table, { id: 'reel', destination: 'Dakar' }, 'proprietaire');
    const journalAvant = await base.journal.toArray();
    await enregistrerFiche(base, MODULE1.table, { id: 'essai', destination: 'Essai' }, 'proprietaire', true);
    await enregistrerFiche(base, 'budget_voyage', { id: 'essai-b' }, 'proprietaire', true);

    expect(await base.journal.toArray()).toEqual(journalAvant);
    const ids = async (formation: boolean) =>
      (await chargerFiches({ base, formation, clientLan: false }, MODULE1)).fiches.map((f) => f.id);
    expect(await ids(false)).toEqual(['reel']);
    expect(await ids(true)).toEqual(['essai']);
    expect(await compterFiches(base)).toMatchObject({ module1: 1, module5: 0 });
    expect((await lireDonneesFormation(base, 'Awa')).fichesEntrainement).toMatchObject({ module1: 1, module5: 1 });

    let paquet = '';
    await exporterPaquet(base, async (_nom, _mime, texte) => {
      paquet = texte;
      return { ok: true, message: '' };
    });
    const tablesPaquet = (JSON.parse(paquet) as { tables: Record<string, { id: string }[]> }).tables;
    expect(tablesPaquet[MODULE1.table].map((f) => f.id)).toEqual(['reel']);
    expect(tablesPaquet.budget_voyage).toEqual([]);

    const snapshot = JSON.parse(await construireSnapshotJson(base, [])) as { tables: Record<string, { id: string }[]> };
    expect(snapshot.tables[MODULE1.table].map((f) => f.id)).toEqual(['reel']);
    expect(snapshot.tables.budget_voyage).toEqual([]);
  });
});
