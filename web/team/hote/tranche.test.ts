import { describe, expect, it } from 'vitest';
import type { Fiche } from '../../core/db/fiche';
import { SANS_VOYAGE, fichesDuVoyage, limiteRecente, trancher } from './tranche';

const MAINTENANT = new Date('2026-12-14T10:00:00.000Z');
const RECENT = '2026-06-01T08:00:00.000Z';
const ANCIEN = '2023-03-10T08:00:00.000Z';

const fiche = (id: string, champs: Record<string, unknown>): Fiche =>
  ({ id, version_enregistrement: 1, est_formation: false, ...champs }) as Fiche;
const voyage = (code: string, statut: string, modifie_le: string, autres: Record<string, unknown> = {}) =>
  fiche(`v-${code}-${statut}`, { code_voyage: code, statut, modifie_le, ...autres });

// Trips of module 1; each case below adds one record of module 2 and says where it goes.
const VOYAGES = [
  voyage('ACTIF-ANCIEN', 'En préparation', ANCIEN),
  voyage('FAIT-RECENT', 'Effectué', RECENT),
  voyage('FAIT-ANCIEN', 'Effectué', ANCIEN),
  voyage('ANNULE-ANCIEN', 'Annulée', ANCIEN),
  // One code, one done and one active record: the trip is still active.
  voyage('PARTAGE', 'Effectué', ANCIEN),
  voyage('PARTAGE', 'En préparation', ANCIEN),
  voyage('FORMATION', 'En préparation', ANCIEN, { est_formation: true }),
];

describe('first-join slice', () => {
  it.each([
    ['an old record of an active trip', { code_voyage: 'ACTIF-ANCIEN', modifie_le: ANCIEN }, 'recentes'],
    ['a recent record of a done trip', { code_voyage: 'FAIT-ANCIEN', modifie_le: RECENT }, 'recentes'],
    ['an old record of a done trip', { code_voyage: 'FAIT-ANCIEN', modifie_le: ANCIEN }, 'anciennes'],
    ['an old record of a cancelled trip', { code_voyage: 'ANNULE-ANCIEN', modifie_le: ANCIEN }, 'anciennes'],
    ['an old record of a code shared by an active trip', { code_voyage: ' PARTAGE ', modifie_le: ANCIEN }, 'recentes'],
    ['an old record of a training trip', { code_voyage: 'FORMATION', modifie_le: ANCIEN }, 'anciennes'],
    ['a recent record without trip', { modifie_le: RECENT }, 'recentes'],
    ['an old record without trip', { code_voyage: '', modifie_le: ANCIEN }, 'anciennes'],
    ['an old record of an unknown trip', { code_voyage: 'INCONNU', modifie_le: ANCIEN }, 'anciennes'],
    ['an old record without modifie_le, created recently', { cree_le: RECENT }, 'recentes'],
    ['a record of unknown age', {}, 'recentes'],
    ['a training record of an active trip', { code_voyage: 'ACTIF-ANCIEN', est_formation: true }, null],
    ['a recent training record', { modifie_le: RECENT, est_formation: true }, null],
  ] as const)('%s', (_nom, champs, attendu) => {
    const cas = fiche('cas', champs);
    const { recentes, anciennes } = trancher({ voyages_projets: VOYAGES, dossiers_visa: [cas] }, MAINTENANT);
    const ou = recentes.dossiers_visa.includes(cas)
      ? 'recentes'
      : anciennes.dossiers_visa.includes(cas)
        ? 'anciennes'
        : null;
    expect(ou).toBe(attendu);
  });

  it('keeps active trips and trips written this year, leaves old finished ones and never training trips', () => {
    const { recentes, anciennes } = trancher({ voyages_projets: VOYAGES }, MAINTENANT);
    const codes = (f: Fiche[]) => f.map((v) => `${String(v.code_voyage)}:${String(v.statut)}`);
    expect(codes(recentes.voyages_projets)).toEqual([
      'ACTIF-ANCIEN:En préparation',
      'FAIT-RECENT:Effectué',
      'PARTAGE:Effectué',
      'PARTAGE:En préparation',
    ]);
    expect(codes(anciennes.voyages_projets)).toEqual(['FAIT-ANCIEN:Effectué', 'ANNULE-ANCIEN:Annulée']);
  });

  it('counts 12 calendar months back, the limit itself included', () => {
    expect(limiteRecente(MAINTENANT)).toBe('2025-12-14T10:00:00.000Z');
    const juste = fiche('juste', { modifie_le: '2025-12-14T10:00:00.000Z' });
    const avant = fiche('avant', { modifie_le: '2025-12-14T09:59:59.999Z' });
    const { recentes } = trancher({ dossiers_visa: [juste, avant] }, MAINTENANT);
    expect(recentes.dossiers_visa.map((f) => f.id)).toEqual(['juste']);
  });
});

describe('records of one older trip', () => {
  const anciennes = {
    voyages_projets: [voyage('FAIT-ANCIEN', 'Effectué', ANCIEN), voyage('AUTRE', 'Effectué', ANCIEN)],
    dossiers_visa: [
      fiche('visa-1', { code_voyage: 'FAIT-ANCIEN ' }),
      fiche('visa-2', { code_voyage: 'AUTRE' }),
      fiche('visa-3', { code_voyage: '' }),
    ],
  };

  it("gives every module's records of that trip, and only them", () => {
    const lus = fichesDuVoyage(anciennes, 'FAIT-ANCIEN');
    expect(lus.voyages_projets.map((f) => f.code_voyage)).toEqual(['FAIT-ANCIEN']);
    expect(lus.dossiers_visa.map((f) => f.id)).toEqual(['visa-1']);
  });

  it('gives the records tied to no trip under the empty code', () => {
    const lus = fichesDuVoyage(anciennes, SANS_VOYAGE);
    expect(lus.voyages_projets).toEqual([]);
    expect(lus.dossiers_visa.map((f) => f.id)).toEqual(['visa-3']);
  });
});
