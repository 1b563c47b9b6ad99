import { describe, expect, it } from 'vitest';
import { droitsRole } from '../core/roles';
import { entreesMenu } from './menus';

describe('menu entries', () => {
  const libelles = (menu: 'modules' | 'plus' | 'laterale', role: string, clientLan = false) =>
    entreesMenu(menu, droitsRole(role), clientLan).map((e) => e.libelle);

  it('a reader has no settings, team or journal entry in any menu', () => {
    expect(libelles('modules', 'lecteur')).toEqual([
      'Modèles de préparation',
      'Formation',
      'Aide interactive',
      'À propos',
    ]);
    expect(libelles('plus', 'lecteur')).toEqual([
      'Tableau de bord',
      'Échéances',
      'Modèles de préparation',
      'Formation',
      'Aide',
      'À propos',
    ]);
    expect(libelles('laterale', 'lecteur')).toEqual(['Modèles', 'Formation', 'Aide', 'À propos']);
  });

  it('a manager sees the journal only; a LAN client never sees the guarded screens', () => {
    expect(libelles('plus', 'gestionnaire')).toContain('Audit SHA-256');
    expect(libelles('plus', 'gestionnaire')).not.toContain('Paramètres');
    expect(libelles('modules', 'proprietaire', true)).toEqual(['Formation', 'Aide interactive', 'À propos']);
  });

  it('the owner sees every entry with stable test ids', () => {
    expect(entreesMenu('modules', droitsRole('proprietaire'), false).map((e) => e.testId)).toEqual([
      'drawer-modeles',
      'drawer-parametres',
      'drawer-equipe',
      'drawer-journal',
      'drawer-formation',
      'drawer-aide',
      'drawer-apropos',
    ]);
  });
});
