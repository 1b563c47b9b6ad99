import { describe, expect, it } from 'vitest';
import { NOM_BASE, SCHEMA_BASE, declarationTableModule, nomBaseDepuisPaquet } from './schema';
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
      vols_hebergements: 'id, cree_le, est_exemple, est_formation, reference_resa, date_service, code_voyage, type_service',
      sante_bagages: 'id, cree_le, est_exemple, est_formation, reference_prep, date_echeance, code_voyage, categorie_prep',
      budget_voyage: 'id, cree_le, est_exemple, est_formation, reference_mvt, date_mvt, code_voyage, type_mouvement',
    });
  });

  it('indexes only the first four list columns, without empty or repeated names', () => {
    expect(declarationTableModule({ colonnes: ['code', '', 'cree_le', 'code', 'date'] })).toBe(
      'id, cree_le, est_exemple, est_formation, code',
    );
  });

  it('opens with version 1 and these stores', async () => {
    const base = nouvelleBaseDeTest();
    await base.open();
    expect(base.verno).toBe(1);
    expect(base.tables.map((t) => t.name).sort()).toEqual(Object.keys(SCHEMA_BASE).sort());
    expect(() => base.tableModule('comptes')).toThrow('Table inconnue : comptes.');
    base.close();
  });
});
