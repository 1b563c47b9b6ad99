import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CLES_META, enregistrerFiche, lireTombstones, type BaseLocale } from '../../core/db';
import { creerInvitation, type Invitation } from '../invitations';
import type { DocumentTirage, MutationLan } from './commandes-lan';
import { CLE_LOT_EN_ATTENTE, CycleTirage, lireLotEnAttente } from './cycle-tirage';
import { simulerPanneJournal } from '../../core/db/panne-de-test';
import { nouvelleBaseEquipe } from './base-equipe-de-test';
import { suivreEcritures, type MarqueEcriture } from './marque-ecriture';
import { construireSnapshotJson } from './snapshot-lecture';

const TABLE = 'voyages_projets';
let base: BaseLocale;
let marque: MarqueEcriture;
let tirages: DocumentTirage[];
let publies: string[];
let publicationOk: boolean;
let constructions: number;
let invitationsMemoire: Invitation[];
let cycle: CycleTirage;
const rappels = { comptes: 0, fiches: 0, statut: [] as unknown[] };

const vide = (): DocumentTirage => ({ mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 3 });
const tirage = (mutations: MutationLan[], autres: Partial<DocumentTirage> = {}): DocumentTirage => ({ ...vide(), mutations, ...autres });
const upsert = (id: string, op: string, auteur = 'awa', table = TABLE): MutationLan => ({
  op_uuid: op,
  type: 'upsert',
  table,
  record: { id, op_uuid: op, code_voyage: id, version_enregistrement: 4, est_formation: false },
  utilisateur: auteur,
});

beforeEach(async () => {
  base = nouvelleBaseEquipe();
  await base.open();
  marque = suivreEcritures(base);
  tirages = [];
  publies = [];
  publicationOk = true;
  constructions = 0;
  invitationsMemoire = [];
  rappels.comptes = 0;
  rappels.fiches = 0;
  rappels.statut = [];
  cycle = new CycleTirage({
    base,
    marque,
    tirer: async () => tirages.shift() ?? vide(),
    construireSnapshot: async () => {
      constructions++;
      return construireSnapshotJson(base, invitationsMemoire);
    },
    publier: async (json) => {
      publies.push(json);
      return { ok: publicationOk, revision: publies.length };
    },
    surComptes: () => rappels.comptes++,
    surInvitations: (l) => {
      invitationsMemoire = l;
    },
    surFichesAppliquees: () => rappels.fiches++,
    surStatut: (sessions, revision) => rappels.statut.push([sessions, revision]),
  });
});
afterEach(() => {
  marque.arreter();
  base.close();
});

const journal = async () => (await base.journal.orderBy('horodatage').toArray()).map((e) => [e.utilisateur, e.action, e.cible]);
const dernierSnapshot = () => JSON.parse(publies.at(-1)!);

describe('pull cycle', () => {
  it('applies changes as their authors, then publishes what the main device now holds', async () => {
    await enregistrerFiche(base, TABLE, { id: 'v-old', code_voyage: 'OLD' }, 'proprietaire');
    tirages.push(
      tirage([
        upsert('v1', 'op-1'),
        { op_uuid: 'op-2', type: 'delete', table: TABLE, id: 'v-old', utilisateur: 'paul' },
        { op_uuid: 'op-3', type: 'upsert', table: TABLE, record: { id: 'v2' } }, // no author
      ]),
    );
    expect(await cycle.executer()).toBe('publie');

    expect(await journal()).toEqual([
      ['proprietaire', 'CREATION', `${TABLE}:v-old`],
      ['awa', 'CREATION', `${TABLE}:v1`],
      ['paul', 'SUPPRESSION_GROUPEE', TABLE],
      ['collab_wifi', 'CREATION', `${TABLE}:v2`],
    ]);
    const v1 = await base.tableModule(TABLE).get('v1');
    expect(v1).toMatchObject({ op_uuid: 'op-1', version_enregistrement: 1 });
    expect((await lireTombstones(base)).map((t) => [t.id, t.deleted_by])).toEqual([['v-old', 'paul']]);
    expect(await base.meta.get(CLE_LOT_EN_ATTENTE)).toBeUndefined();
    expect(rappels.fiches).toBe(1);
    expect(publies).toHaveLength(1);
    expect(dernierSnapshot().tables[TABLE].map((f: { id: string }) => f.id).sort()).toEqual(['v1', 'v2']);
  });

  it('does not rebuild nor send a snapshot when nothing is new, and does after any local write', async () => {
    expect(await cycle.executer()).toBe('publie'); // nothing published yet
    expect(await cycle.executer()).toBe('inchange');
    expect(await cycle.executer()).toBe('inchange');
    expect([constructions, publies.length]).toEqual([1, 1]);

    await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur: [] });
    expect(await cycle.executer()).toBe('publie');
    await base.comptes.put({ id: 'c2', identifiant: 'x' });
    expect(await cycle.executer()).toBe('publie');
    expect(await cycle.executer()).toBe('inchange');
    expect(publies).toHaveLength(3);
    // The status still follows every pull.
    expect(rappels.statut).toHaveLength(6);
  });

  it('keeps the changes that could not be applied and retries them first, in order', async () => {
    // A journal that refuses its second write from now on, until told otherwise.
    const panne = { ecritures: 0, active: true };
    marque.arreter();
    base.close();
    base = nouvelleBaseEquipe();
    simulerPanneJournal(base, () => panne.active && ++panne.ecritures === 2);
    marque = suivreEcritures(base);
    cycle = new CycleTirage({ ...(cycle as unknown as { d: ConstructorParameters<typeof CycleTirage>[0] }).d, base, marque });
    await cycle.executer();
    publies = [];

    tirages.push(tirage([upsert('v1', 'op-1'), upsert('v2', 'op-2'), upsert('v3', 'op-3')]));
    expect(await cycle.executer()).toBe('en_attente');
    expect(publies).toHaveLength(0); // the host still shows all three: nothing published
    expect((await lireLotEnAttente(base)).map((m) => m.op_uuid)).toEqual(['op-2', 'op-3']);
    expect(await base.tableModule(TABLE).get('v2')).toBeUndefined();

    panne.active = false;
    tirages.push(tirage([upsert('v4', 'op-4')]));
    expect(await cycle.executer()).toBe('publie');
    expect((await journal()).map((e) => e[2])).toEqual([`${TABLE}:v1`, `${TABLE}:v2`, `${TABLE}:v3`, `${TABLE}:v4`]);
    expect(await base.meta.get(CLE_LOT_EN_ATTENTE)).toBeUndefined();
  });

  it('picks up a batch left by a closed window', async () => {
    await base.meta.put({ cle: CLE_LOT_EN_ATTENTE, valeur: [upsert('v9', 'op-9')] });
    expect(await cycle.executer()).toBe('publie');
    expect(await base.tableModule(TABLE).get('v9')).toMatchObject({ op_uuid: 'op-9' });
  });

  it('skips what it cannot apply and leaves an already stored change as it is', async () => {
    const stockee = await enregistrerFiche(base, TABLE, { id: 'v1', op_uuid: 'op-1', code_voyage: 'LOCAL' }, 'proprietaire');
    tirages.push(
      tirage([
        upsert('v1', 'op-1'),
        upsert('x', 'op-x', 'awa', 'table_inconnue'),
        { op_uuid: 'op-y', type: 'rename', table: TABLE, id: 'v1' },
        { op_uuid: 'op-z', type: 'upsert', table: TABLE },
        { op_uuid: 'op-w', type: 'delete', table: TABLE, id: '' },
      ]),
    );
    expect(await cycle.executer()).toBe('publie');
    expect(await base.tableModule(TABLE).toArray()).toEqual([stockee]);
    expect(await journal()).toHaveLength(1);
  });

  it('publishes again at the next cycle when a publication failed', async () => {
    publicationOk = false;
    expect(await cycle.executer()).toBe('echec');
    publicationOk = true;
    expect(await cycle.executer()).toBe('publie');
    expect(await cycle.executer()).toBe('inchange');
  });

  it('runs one cycle at a time', async () => {
    let liberer!: () => void;
    const bloque = new Promise<void>((ok) => (liberer = ok));
    const premier = new CycleTirage({
      ...((cycle as unknown as { d: object }).d as ConstructorParameters<typeof CycleTirage>[0]),
      tirer: async () => {
        await bloque;
        return vide();
      },
    });
    const a = premier.executer();
    expect(await premier.executer()).toBe('occupe');
    liberer();
    expect(await a).toBe('publie');
  });

  it("takes the host's credentials without undoing a revocation made meanwhile", async () => {
    await base.comptes.bulkPut([
      { id: 'p', identifiant: 'marie', role: 'proprietaire', actif: true },
      { id: 'c1', identifiant: 'awa', role: 'operateur', actif: false, premier_acces: true, sel_hex: 'aa', pin_hash_hex: 'p1' },
    ]);
    tirages.push(
      tirage([], {
        comptes_maj: [
          { id: 'p', identifiant: 'marie', role: 'proprietaire', actif: true },
          { id: 'c1', identifiant: 'awa', role: 'operateur', actif: true, premier_acces: false, sel_hex: 'bb', pin_hash_hex: 'p2', mot_de_passe_hash_hex: 'm2' },
        ],
      }),
    );
    await cycle.executer();
    expect(await base.comptes.get('c1')).toEqual({
      id: 'c1', identifiant: 'awa', role: 'operateur', actif: false, premier_acces: false, sel_hex: 'bb', pin_hash_hex: 'p2', mot_de_passe_hash_hex: 'm2',
    });
    expect(rappels.comptes).toBe(1);
    expect(dernierSnapshot().comptes.find((c: { id: string }) => c.id === 'c1').actif).toBe(false);
  });

  it("takes the host's invitation statuses and keeps invitations created meanwhile", async () => {
    const T = Date.parse('2026-03-02T10:00:00.000Z');
    const ancienne = creerInvitation({ id: 'c1', identifiant: 'awa', nom_complet: 'Awa' }, '', 'http://h', T, '111111');
    const nouvelle = creerInvitation({ id: 'c2', identifiant: 'paul', nom_complet: 'Paul' }, '', 'http://h', T + 5, '222222');
    await base.meta.put({ cle: CLES_META.INVITATIONS, valeur: [nouvelle, ancienne] });
    tirages.push(tirage([], { invitations_maj: [{ ...ancienne, statut: 'reservee' }] }));
    await cycle.executer();
    expect(invitationsMemoire.map((i) => [i.code, i.statut])).toEqual([
      ['222222', 'active'],
      ['111111', 'reservee'],
    ]);
    expect((await base.meta.get(CLES_META.INVITATIONS))?.valeur).toEqual(invitationsMemoire);
  });
});
