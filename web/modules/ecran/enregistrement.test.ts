import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { nouvelleBaseDeTest } from '../../core/db/base-de-test';
import { genererExemples, type BaseLocale, type Fiche } from '../../core/db';
import { moduleParId } from '../../core/catalogue';
import type { DefinitionModule } from '../../core/catalogue/types';
import { chargerFiches } from './chargement';
import {
  MESSAGES_LAN,
  enregistrerDansModule,
  supprimerDansModule,
  type ContexteEnregistrement,
  type IssueChangementLan,
} from './enregistrement';

let base: BaseLocale;
const TABLE = 'voyages_projets';
const local = (formation = false): ContexteEnregistrement => ({
  base,
  utilisateur: 'awa',
  formation,
  clientLan: false,
});

beforeEach(() => {
  base = nouvelleBaseDeTest();
});
afterEach(async () => {
  base.close();
});

describe('enregistrement sur l’appareil principal', () => {
  it('écrit la fiche, la journalise et la relit en tête de liste', async () => {
    const r = await enregistrerDansModule(local(), TABLE, { code_voyage: 'VIZ-2026-0001', est_exemple: false });
    expect(r).toMatchObject({ ok: true, message: '', conflit: false });
    expect(r.fiche?.version_enregistrement).toBe(1);
    const journal = await base.journal.toArray();
    expect(journal.map((e) => e.action)).toEqual(['CREATION']);
    expect(journal[0].utilisateur).toBe('awa');
  });

  it('un exemple modifié devient réel en version 2', async () => {
    await genererExemples(base, 'awa');
    const r = await enregistrerDansModule(
      local(),
      TABLE,
      { id: 'ex-module1-1', destination: 'Lyon', est_exemple: false },
      1,
    );
    expect(r.fiche).toMatchObject({
      id: 'ex-module1-1',
      est_exemple: false,
      version_enregistrement: 2,
      destination: 'Lyon',
    });
    expect(r.fiche?.code_voyage).toBe('VIZ-2026-001');
  });

  it('en formation, écrit des fiches de formation sans journal, listées seulement en formation', async () => {
    await enregistrerDansModule(local(true), TABLE, { code_voyage: 'F-1' });
    await enregistrerDansModule(local(false), TABLE, { code_voyage: 'R-1' });
    expect((await base.journal.toArray()).map((e) => e.details)).toEqual(['version=1']);
    const m1 = moduleParId('module1') as DefinitionModule;
    const source = { base, clientLan: false };
    expect((await chargerFiches({ ...source, formation: true }, m1)).fiches.map((f) => f.code_voyage)).toEqual(['F-1']);
    expect((await chargerFiches({ ...source, formation: false }, m1)).fiches.map((f) => f.code_voyage)).toEqual([
      'R-1',
    ]);
  });

  it('rend un échec en français quand la base est fermée', async () => {
    base.close();
    const r = await enregistrerDansModule(local(), TABLE, { code_voyage: 'X' });
    expect(r.ok).toBe(false);
    expect(r.message).toMatch(/base de données locale/);
  });

  it('supprime un groupe avec une seule entrée de journal', async () => {
    await genererExemples(base, 'awa');
    const r = await supprimerDansModule(local(), TABLE, ['ex-module1-1', 'ex-module1-2', 'ex-module1-3']);
    expect(r).toEqual({ ok: true, message: '3 élément(s) supprimé(s) définitivement.' });
    const groupe = (await base.journal.toArray()).filter((e) => e.action === 'SUPPRESSION_GROUPEE');
    expect(groupe.map((e) => [e.cible, e.details])).toEqual([[TABLE, 'nb=3']]);
    expect(await base.table(TABLE).count()).toBe(0);
  });
});

describe('chargement', () => {
  it('ordonne par modification et lit les listes de référence', async () => {
    await genererExemples(base, 'awa');
    await enregistrerDansModule(local(), TABLE, { id: 'ex-module1-2', statut: 'Effectué' }, 1);
    const m2 = moduleParId('module2') as DefinitionModule;
    const { fiches, references } = await chargerFiches({ base, formation: false, clientLan: false }, m2);
    expect(fiches).toHaveLength(3);
    expect(Object.keys(references)).toEqual([TABLE]);
    expect(references[TABLE][0].id).toBe('ex-module1-2');
  });

  it('sur un client LAN, lit les tables reçues sans les fiches de formation', async () => {
    const fiche = (id: string, formation: boolean) =>
      ({ id, est_formation: formation, modifie_le: id }) as unknown as Fiche;
    const m1 = moduleParId('module1') as DefinitionModule;
    const tablesLan = { [TABLE]: [fiche('a', false), fiche('b', true), fiche('c', false)] };
    const { fiches } = await chargerFiches({ base, formation: false, clientLan: true, tablesLan }, m1);
    expect(fiches.map((f) => f.id)).toEqual(['c', 'a']);
  });
});

describe('client LAN', () => {
  const lan = (issue: IssueChangementLan | Error) => {
    const envoyer = vi.fn(async (_changement: unknown) => {
      if (issue instanceof Error) throw issue;
      return issue;
    });
    return {
      contexte: { base, utilisateur: 'moussa', formation: false, clientLan: true, envoyerChangementLan: envoyer },
      envoyer,
    };
  };

  it('envoie une fiche complète avec la version de base + 1', async () => {
    const { contexte, envoyer } = lan({ statut: 'accepte', message: 'Reçu' });
    const r = await enregistrerDansModule(
      contexte,
      TABLE,
      { id: 'v1', op_uuid: '', code_voyage: 'X', cree_le: '2026-01-01T00:00:00.000Z' },
      4,
    );
    const changement = envoyer.mock.calls[0][0] as { type: string; base_version: number; record: Fiche };
    expect(changement).toMatchObject({ type: 'upsert', table: TABLE, base_version: 4 });
    expect(changement.record).toMatchObject({
      id: 'v1',
      version_enregistrement: 5,
      cree_le: '2026-01-01T00:00:00.000Z',
      est_formation: false,
    });
    expect(changement.record.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    expect(r).toMatchObject({ ok: true, message: 'Reçu', conflit: false });
    expect(await base.table(TABLE).count()).toBe(0);
  });

  it.each([
    [{ statut: 'conflit' } as const, { ok: false, conflit: true, message: MESSAGES_LAN.conflit }],
    [{ statut: 'hors_ligne' } as const, { ok: true, conflit: false, message: MESSAGES_LAN.horsLigne }],
    [
      { statut: 'refuse', message: 'Action refusée pour votre rôle.' } as const,
      { ok: false, message: 'Action refusée pour votre rôle.' },
    ],
    [{ statut: 'refuse' } as const, { ok: false, message: MESSAGES_LAN.refus }],
    [new Error(''), { ok: false, message: MESSAGES_LAN.refus }],
  ])('issue %j → %j', async (issue, attendu) => {
    const { contexte } = lan(issue);
    expect(await enregistrerDansModule(contexte, TABLE, { code_voyage: 'X' })).toMatchObject(attendu);
  });

  it('supprime id par id et s’arrête au premier refus', async () => {
    const issues: IssueChangementLan[] = [
      { statut: 'accepte' },
      { statut: 'hors_ligne' },
      { statut: 'refuse' },
      { statut: 'accepte' },
    ];
    const envoyer = vi.fn(async () => issues.shift() as IssueChangementLan);
    const contexte = { base, utilisateur: 'm', formation: false, clientLan: true, envoyerChangementLan: envoyer };
    expect(await supprimerDansModule(contexte, TABLE, ['a', 'b', 'c', 'd'])).toEqual({
      ok: false,
      message: MESSAGES_LAN.refusSuppression,
    });
    expect(envoyer).toHaveBeenCalledTimes(3);
  });

  it('en formation, écrit localement même sur un client LAN', async () => {
    const { contexte, envoyer } = lan({ statut: 'accepte' });
    const r = await enregistrerDansModule({ ...contexte, formation: true }, TABLE, { code_voyage: 'F' });
    expect(r.ok).toBe(true);
    expect(envoyer).not.toHaveBeenCalled();
    expect((await base.table(TABLE).toArray())[0].est_formation).toBe(true);
  });
});
