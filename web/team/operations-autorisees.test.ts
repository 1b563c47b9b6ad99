import { describe, expect, it } from 'vitest';
import type { Compte } from '../core/compte';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { MESSAGE_ROLE_EQUIPE, MESSAGE_ROLE_SYNC, operationsEquipe as op, type Acteur } from './operations-autorisees';

const COMPTE = {
  id: 'c1',
  identifiant: 'awa',
  nom_complet: 'Awa',
  role: 'operateur',
  actif: true,
} as unknown as Compte;
const SAISIE = {
  nomComplet: 'Binta',
  identifiant: 'binta',
  motDePasse: 'secret-123',
  pin: '482915',
  role: 'operateur',
  telephone: '',
};

describe('les opérations d’équipe et de synchronisation vérifient le rôle elles-mêmes', () => {
  it.each<[string, Acteur]>([
    ['gestionnaire', { role: 'gestionnaire', clientLan: false }],
    ['opérateur', { role: 'operateur', clientLan: false }],
    ['lecteur', { role: 'lecteur', clientLan: false }],
    ['propriétaire sur la page d’un client Wi-Fi', { role: 'proprietaire', clientLan: true }],
  ])('%s : refusé, rien n’est écrit', async (_nom, acteur) => {
    const base = nouvelleBaseDeTest();
    await base.comptes.put({ ...COMPTE });
    const ecrit: string[] = [];
    const issues = [
      await op.creerCollaborateur(acteur, base, SAISIE, 'x', 'http://h'),
      await op.reinviter(acteur, base, COMPTE, 'http://h'),
      await op.verifierCode(acteur, base, '123456'),
      await op.basculerActif(acteur, base, COMPTE, 'x'),
    ];
    for (const issue of issues) expect(issue).toEqual({ ok: false, message: MESSAGE_ROLE_EQUIPE });
    expect(await op.exporterPaquet(acteur, base, async (nom) => (ecrit.push(nom), { ok: true, message: '' }))).toEqual({
      ok: false,
      message: MESSAGE_ROLE_SYNC,
    });
    expect(await op.importerPaquet(acteur, base, '{"tables":{"voyages_projets":[{"id":"z"}]}}', 'x')).toEqual({
      ok: false,
      message: MESSAGE_ROLE_SYNC,
      conflits: [],
    });
    expect(ecrit).toEqual([]);
    expect(await base.comptes.toArray()).toEqual([COMPTE]);
    expect(await base.tableModule('voyages_projets').count()).toBe(0);
    expect(await base.journal.count()).toBe(0);
    base.close();
  });

  it('le propriétaire passe', async () => {
    const base = nouvelleBaseDeTest();
    await base.comptes.put({ ...COMPTE });
    const r = await op.basculerActif({ role: 'proprietaire', clientLan: false }, base, COMPTE, 'proprio');
    expect(r.ok && r.resultat?.message).toBe('Accès de awa révoqué immédiatement.');
    base.close();
  });
});
