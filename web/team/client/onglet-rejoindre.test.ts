import { describe, expect, it } from 'vitest';
import { ongletInitial } from './onglet-rejoindre';

describe('join screen tab', () => {
  it.each([
    ['', 'invitation'],
    ['Session expirée après 5 minutes d’inactivité.', 'connexion'],
    ["Vous avez été déconnecté de l'équipe.", 'connexion'],
  ])('after %j → %s', (message, onglet) => {
    expect(ongletInitial({ message })).toBe(onglet);
  });
});
