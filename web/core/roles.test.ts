import { describe, expect, it } from 'vitest';
import { droitsRole, ecranAutorise, libelleRole } from './roles';

describe('droitsRole', () => {
  // Columns: write, delete, team, settings, audit.
  it.each([
    ['proprietaire', [true, true, true, true, true], 'Propriétaire'],
    ['gestionnaire', [true, true, false, false, true], 'Gestionnaire'],
    ['operateur', [true, false, false, false, false], 'Opérateur'],
    ['lecteur', [false, false, false, false, false], 'Lecteur'],
    ['administrateur', [false, false, false, false, false], 'Lecteur'],
    [undefined, [false, false, false, false, false], 'Lecteur'],
    ['toString', [false, false, false, false, false], 'Lecteur'],
  ])('%s', (role, attendus, libelle) => {
    const d = droitsRole(role);
    expect([d.peutEcrire, d.peutSupprimer, d.peutGererEquipe, d.peutGererParametres, d.peutVoirAudit]).toEqual(
      attendus,
    );
    expect(libelleRole(role)).toBe(libelle);
  });

  it('returns a copy that callers cannot use to change the table', () => {
    droitsRole('lecteur').peutEcrire = true;
    expect(droitsRole('lecteur').peutEcrire).toBe(false);
  });
});

describe('ecranAutorise', () => {
  it('guards team, journal and settings by role and never on a LAN client', () => {
    const gestionnaire = droitsRole('gestionnaire');
    expect(ecranAutorise('journal', gestionnaire, false)).toBe(true);
    expect(ecranAutorise('equipe', gestionnaire, false)).toBe(false);
    expect(ecranAutorise('parametres', gestionnaire, false)).toBe(false);
    expect(ecranAutorise('journal', gestionnaire, true)).toBe(false);
    expect(ecranAutorise('parametres', droitsRole('proprietaire'), true)).toBe(false);
    expect(ecranAutorise('aide', droitsRole('lecteur'), true)).toBe(true);
  });
});
