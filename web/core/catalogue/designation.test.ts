import { describe, expect, it } from 'vitest';
import { moduleParTable } from './';
import { designationCible } from './designation';

describe('record names shown to people', () => {
  const fiches: Record<string, Record<string, unknown>> = {
    'voyages_projets:9d956911-aaaa': { code_voyage: 'VIZ-2026-001' },
    'voyages_projets:sans-code': { code_voyage: '  ' },
  };
  const lire = (table: string, id: string) => fiches[`${table}:${id}`];
  it.each([
    ['voyages_projets:9d956911-aaaa', 'Projet de voyage VIZ-2026-001'],
    ['voyages_projets:sans-code', 'Projet de voyage sans référence'],
    ['voyages_projets:efface', 'Projet de voyage (supprimé)'],
    ['comptes:awa', 'comptes:awa'],
    ['PARAMETRES', 'PARAMETRES'],
  ])('%s → %s', (cible, attendu) => {
    expect(designationCible(cible, moduleParTable, lire)).toBe(attendu);
  });
});
