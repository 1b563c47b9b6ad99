import { describe, expect, it } from 'vitest';
import {
  MAGASINS_DONNEES,
  NOM_BASE,
  SCHEMA_BASE,
  STORES_AJOUTES,
  declarationTableModule,
  nomBaseDepuisPaquet,
} from './schema';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import Dexie from 'dexie';
import { BaseLocale } from './base-locale';
import { nouvelleBaseDeTest } from './base-de-test';

describe('schéma de la base locale', () => {
  it('derives the database name from the package identifier', () => {
    expect(NOM_BASE).toBe('zephal_com_zephal_trelmo');
    expect(nomBaseDepuisPaquet('com.zéphal-app.v2')).toBe('zephal_com_z_phal_app_v2');
  });

  it('declares every store, module tables derived from the catalogue', () => {
    expect(SCHEMA_BASE).toEqual({
      comptes: 'id, identifiant, role, actif',
      parametres: 'cle',
      journal: 'id, horodatage, action, cible',
      meta: 'cle',
      formation: 'id, apprenant_id, module_id, etat',
      voyages_projets: 'id, cree_le, est_exemple, est_formation, code_voyage, destination, motif_voyage, date_depart',
      dossiers_visa: 'id, cree_le, est_exemple, est_formation, reference_piece, code_voyage, type_piece, organisme',
      vols_hebergements:
        'id, cree_le, est_exemple, est_formation, reference_resa, date_service, code_voyage, type_service',
      sante_bagages:
        'id, cree_le, est_exemple, est_formation, reference_prep, date_echeance, code_voyage, categorie_prep',
      budget_voyage: 'id, cree_le, est_exemple, est_formation, reference_mvt, date_mvt, code_voyage, type_mouvement',
    });
  });

  it('indexes only the first four list columns, without empty or repeated names', () => {
    expect(declarationTableModule({ colonnes: ['code', '', 'cree_le', 'code', 'date'] })).toBe(
      'id, cree_le, est_exemple, est_formation, code',
    );
  });

  it("opens with the latest version and every store: the added ones, the durable copy's included", async () => {
    const base = nouvelleBaseDeTest();
    await base.open();
    expect(base.verno).toBe(3);
    const ajoutes = STORES_AJOUTES.flatMap((a) => Object.keys(a.stores));
    expect(ajoutes).toEqual(expect.arrayContaining(['modeles_preparation', 'envois', 'copie']));
    expect(base.tables.map((t) => t.name).sort()).toEqual([...Object.keys(SCHEMA_BASE), ...ajoutes].sort());
    expect(MAGASINS_DONNEES).toContain('modeles_preparation');
    expect(MAGASINS_DONNEES).not.toContain('envois');
    expect(() => base.tableModule('comptes')).toThrow('Table inconnue : comptes.');
    base.close();
  });

  it('upgrades a version 1 database without touching its records', async () => {
    const indexedDB = new IDBFactory();
    const ancienne = new Dexie('ancienne', { indexedDB, IDBKeyRange });
    ancienne.version(1).stores({ ...SCHEMA_BASE });
    await ancienne.table('voyages_projets').put({ id: 'v1', code_voyage: 'VIZ-1' });
    ancienne.close();

    const base = new BaseLocale({ nom: 'ancienne', indexedDB, IDBKeyRange });
    expect(await base.tableModule('voyages_projets').get('v1')).toMatchObject({ code_voyage: 'VIZ-1' });
    expect(await base.modeles_preparation.count()).toBe(0);
    base.close();
  });
});
