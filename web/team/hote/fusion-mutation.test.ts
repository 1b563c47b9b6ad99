import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { enregistrerFiche, type BaseLocale } from '../../core/db';
import { nouvelleBaseDeTest } from '../../core/db/base-de-test';
import { resoudreConflitLocal } from '../../data/sync';
import { appliquerLot } from './cycle-tirage';

const T = 'voyages_projets';
let base: BaseLocale;
beforeEach(() => {
  base = nouvelleBaseDeTest();
});
afterEach(() => base.close());

const depart = { id: 'v', code_voyage: 'VOY-7', destination: 'Lomé', statut: 'En préparation', observations: '' };

describe("a collaborator's change applied on the main device", () => {
  // The host published version 1; the collaborator's change was accepted over it, while the owner
  // may have saved the record here in between.
  const cas: Array<{
    nom: string;
    ici?: Record<string, unknown>;
    collaborateur: Record<string, unknown>;
    sansBase?: boolean;
    attendu: Record<string, unknown>;
    conflits: string[];
  }> = [
    {
      nom: 'nothing changed here: the change is applied whole',
      collaborateur: { destination: 'Accra' },
      attendu: { destination: 'Accra', statut: 'En préparation' },
      conflits: [],
    },
    {
      nom: 'another field changed here: both kept',
      ici: { statut: 'Confirmé' },
      collaborateur: { destination: 'Accra' },
      attendu: { destination: 'Accra', statut: 'Confirmé' },
      conflits: [],
    },
    {
      nom: 'the same field changed here: this value kept, the owner asked',
      ici: { destination: 'Dakar', statut: 'Confirmé' },
      collaborateur: { destination: 'Accra', observations: 'Visa déposé' },
      attendu: { destination: 'Dakar', statut: 'Confirmé', observations: 'Visa déposé' },
      conflits: ['destination'],
    },
    {
      nom: 'a change without base (an older batch): applied whole, as before',
      ici: { statut: 'Confirmé' },
      collaborateur: { destination: 'Accra' },
      sansBase: true,
      attendu: { destination: 'Accra', statut: 'En préparation' },
      conflits: [],
    },
  ];
  it.each(cas)('$nom', async (c) => {
    const publiee = await enregistrerFiche(base, T, depart, 'proprietaire');
    if (c.ici) await enregistrerFiche(base, T, { id: 'v', ...c.ici }, 'proprietaire');
    const record = { ...publiee, ...c.collaborateur, op_uuid: 'op-collab', version_enregistrement: 2 };
    const mutation = { op_uuid: 'op-collab', type: 'upsert', table: T, record, utilisateur: 'awa' };
    const r = await appliquerLot(base, [c.sansBase ? mutation : { ...mutation, base: publiee }]);

    expect(r).toMatchObject({ appliquees: 1, termine: true });
    expect(await base.tableModule(T).get('v')).toMatchObject(c.attendu);
    expect(r.conflits.map((e) => e.champs?.map((g) => g.groupe))).toEqual(c.conflits.length ? [c.conflits] : []);
    if (r.conflits.length > 0) {
      await resoudreConflitLocal(base, r.conflits[0], { destination: 'distant' }, 'proprietaire');
      expect(await base.tableModule(T).get('v')).toMatchObject({ ...c.attendu, destination: 'Accra' });
    }
  });
});
