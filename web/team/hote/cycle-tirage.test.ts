import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CLES_META, enregistrerFiche, lireTombstones, type BaseLocale } from '../../core/db';
import { creerInvitation, type Invitation } from '../invitations';
import type { DocumentTirage, MutationLan } from './commandes-lan';
import { CLE_LOT_EN_ATTENTE, CycleTirage, lireLotEnAttente, type DependancesCycle } from './cycle-tirage';
import { simulerPanneJournal } from '../../core/db/panne-de-test';
import { nouvelleBaseDeTest } from '../../core/db/base-de-test';
import { suivreEcritures, type MarqueEcriture } from './marque-ecriture';
import { ConstructeurSnapshot, construireSnapshotJson } from './snapshot-lecture';

const TABLE = 'voyages_projets';
let base: BaseLocale;
let marque: MarqueEcriture;
let tirages: DocumentTirage[];
/** Every publication sent, full or delta. */
let publies: string[];
let envois: Array<'complet' | 'delta'>;
let publicationOk: boolean;
let constructions: number;
/** A stand-in for the host's copy: full snapshots replace it, deltas apply on top of the revision they name. */
let hote: { revision: number; doc: Doc | null };
let constructeur: ConstructeurSnapshot;
type Fiches = Array<{ id: string }>;
interface Doc {
  tables: Record<string, Fiches>;
  [cle: string]: unknown;
}
let invitationsMemoire: Invitation[];
let cycle: CycleTirage;
let dependances: DependancesCycle;
const rappels = { comptes: 0, fiches: 0, statut: [] as unknown[] };

const vide = (): DocumentTirage => ({
  mutations: [],
  comptes_maj: null,
  invitations_maj: null,
  sessions: [],
  revision: 3,
});
const tirage = (mutations: MutationLan[], autres: Partial<DocumentTirage> = {}): DocumentTirage => ({
  ...vide(),
  mutations,
  ...autres,
});
const upsert = (id: string, op: string, auteur = 'awa', table = TABLE): MutationLan => ({
  op_uuid: op,
  type: 'upsert',
  table,
  record: { id, op_uuid: op, code_voyage: id, version_enregistrement: 4, est_formation: false },
  utilisateur: auteur,
});

beforeEach(async () => {
  base = nouvelleBaseDeTest();
  await base.open();
  marque = suivreEcritures(base);
  tirages = [];
  publies = [];
  envois = [];
  publicationOk = true;
  constructions = 0;
  hote = { revision: 0, doc: null };
  constructeur = new ConstructeurSnapshot(base);
  invitationsMemoire = [];
  rappels.comptes = 0;
  rappels.fiches = 0;
  rappels.statut = [];
  dependances = {
    base,
    marque,
    tirer: async () => tirages.shift() ?? vide(),
    construireSnapshot: async () => {
      constructions++;
      return construireSnapshotJson(base, invitationsMemoire);
    },
    publier: async (json) => {
      publies.push(json);
      envois.push('complet');
      if (!publicationOk) return { ok: false, revision: 0 };
      hote.doc = JSON.parse(json);
      return { ok: true, revision: ++hote.revision };
    },
    construireDelta: async (revision) => {
      constructeur.noter(marque.prendreModifications());
      return constructeur.delta(revision, invitationsMemoire);
    },
    publierDelta: async (json) => {
      publies.push(json);
      envois.push('delta');
      const delta = JSON.parse(json);
      if (!publicationOk || hote.doc === null || delta.base_revision !== hote.revision)
        return { ok: false, revision: 0 };
      appliquerDelta(hote.doc, delta);
      return { ok: true, revision: ++hote.revision };
    },
    surComptes: () => rappels.comptes++,
    surInvitations: (l) => {
      invitationsMemoire = l;
    },
    surFichesAppliquees: () => rappels.fiches++,
    surStatut: (sessions, revision) => rappels.statut.push([sessions, revision]),
  };
  cycle = new CycleTirage(dependances);
});
afterEach(() => {
  marque.arreter();
  base.close();
});

const journal = async () =>
  (await base.journal.orderBy('horodatage').toArray()).map((e) => [e.utilisateur, e.action, e.cible]);
const dernierSnapshot = () => hote.doc!;

interface Delta {
  tables?: Record<string, Fiches>;
  fiches?: Record<string, Fiches>;
  supprimees?: Record<string, string[]>;
  [cle: string]: unknown;
}

/** What the host does with a delta, without the replay of collaborators' queued changes. */
function appliquerDelta(doc: Doc, delta: Delta) {
  for (const cle of ['structure', 'comptes', 'invitations', 'tombstones']) if (cle in delta) doc[cle] = delta[cle];
  for (const [t, liste] of Object.entries(delta.tables ?? {})) doc.tables[t] = liste;
  for (const [t, liste] of Object.entries(delta.fiches ?? {})) {
    for (const f of liste) {
      const i = doc.tables[t].findIndex((x) => x.id === f.id);
      if (i >= 0) doc.tables[t][i] = f;
      else doc.tables[t].push(f);
    }
  }
  for (const [t, ids] of Object.entries(delta.supprimees ?? {}))
    doc.tables[t] = doc.tables[t].filter((x) => !ids.includes(x.id));
}

/** A snapshot with each table sorted by id (a delta appends new records at the end). */
function trie(doc: Doc): Doc {
  const copie = structuredClone(doc);
  for (const t of Object.keys(copie.tables)) copie.tables[t].sort((a, b) => (a.id < b.id ? -1 : 1));
  return copie;
}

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
    expect(
      dernierSnapshot()
        .tables[TABLE].map((f: { id: string }) => f.id)
        .sort(),
    ).toEqual(['v1', 'v2']);
  });

  it('tells the owner when a collaborator kept his value over one saved here', async () => {
    const avis: string[][] = [];
    const c = new CycleTirage({ ...dependances, surAvis: (a) => avis.push(a) });
    await enregistrerFiche(base, TABLE, { id: 'v1', code_voyage: 'VOY-7', destination: 'Dakar' }, 'proprietaire');
    const remplace = (op: string, valeur: unknown) => ({
      ...upsert('v1', op),
      record: { id: 'v1', code_voyage: 'VOY-7', destination: 'Accra' },
      remplace: valeur,
    });
    tirages.push(
      tirage([remplace('op-1', ['destination']), remplace('op-2', [3, '']), remplace('op-3', 'destination')]),
    );
    await c.executer();
    expect(avis).toEqual([
      ['Votre saisie a été remplacée par awa : «\u00a0Pays / Ville cible\u00a0» (Projet de voyage VOY-7).'],
    ]);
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
    base = nouvelleBaseDeTest();
    simulerPanneJournal(base, () => panne.active && ++panne.ecritures === 2);
    marque = suivreEcritures(base);
    constructeur = new ConstructeurSnapshot(base);
    cycle = new CycleTirage({
      ...(cycle as unknown as { d: ConstructorParameters<typeof CycleTirage>[0] }).d,
      base,
      marque,
    });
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
    const stockee = await enregistrerFiche(
      base,
      TABLE,
      { id: 'v1', op_uuid: 'op-1', code_voyage: 'LOCAL' },
      'proprietaire',
    );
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
      {
        id: 'c1',
        identifiant: 'awa',
        role: 'operateur',
        actif: false,
        premier_acces: true,
        sel_hex: 'aa',
        pin_hash_hex: 'p1',
      },
    ]);
    tirages.push(
      tirage([], {
        comptes_maj: [
          { id: 'p', identifiant: 'marie', role: 'proprietaire', actif: true },
          {
            id: 'c1',
            identifiant: 'awa',
            role: 'operateur',
            actif: true,
            premier_acces: false,
            sel_hex: 'bb',
            pin_hash_hex: 'p2',
            mot_de_passe_hash_hex: 'm2',
          },
        ],
      }),
    );
    await cycle.executer();
    expect(await base.comptes.get('c1')).toEqual({
      id: 'c1',
      identifiant: 'awa',
      role: 'operateur',
      actif: false,
      premier_acces: false,
      sel_hex: 'bb',
      pin_hash_hex: 'p2',
      mot_de_passe_hash_hex: 'm2',
    });
    expect(rappels.comptes).toBe(1);
    expect((dernierSnapshot().comptes as Array<{ id: string; actif: boolean }>).find((c) => c.id === 'c1')!.actif).toBe(
      false,
    );
  });

  it("takes the host's invitation statuses and keeps invitations created meanwhile", async () => {
    const T = Date.parse('2026-03-02T10:00:00.000Z');
    const ancienne = creerInvitation({ id: 'c1', identifiant: 'awa', nom_complet: 'Awa' }, '', 'http://h', T, '111111');
    const nouvelle = creerInvitation(
      { id: 'c2', identifiant: 'paul', nom_complet: 'Paul' },
      '',
      'http://h',
      T + 5,
      '222222',
    );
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

describe('publication', () => {
  const complet = async () => trie(JSON.parse(await construireSnapshotJson(base, invitationsMemoire)) as Doc);

  it("sends only what changed after the first snapshot, and the host's copy stays what a full snapshot gives", async () => {
    await base.tableModule(TABLE).bulkPut([
      { id: 'a', op_uuid: 'op-a', code_voyage: 'A', version_enregistrement: 1, est_formation: false },
      { id: 'b', op_uuid: 'op-b', code_voyage: 'B', version_enregistrement: 1, est_formation: false },
    ] as never);
    expect(await cycle.executer()).toBe('publie');
    tirages.push(
      tirage([upsert('v1', 'op-1'), { op_uuid: 'op-2', type: 'delete', table: TABLE, id: 'a', utilisateur: 'paul' }]),
    );
    expect(await cycle.executer()).toBe('publie');
    await enregistrerFiche(base, 'sante_bagages', { id: 's1' }, 'proprietaire');
    await enregistrerFiche(base, TABLE, { id: 'b' }, 'proprietaire', true); // now a training record: withdrawn
    await base.comptes.put({ id: 'c2', identifiant: 'paul' });
    expect(await cycle.executer()).toBe('publie');

    expect(envois).toEqual(['complet', 'delta', 'delta']);
    expect(trie(dernierSnapshot())).toEqual(await complet());
    const dernier = JSON.parse(publies.at(-1)!);
    expect(dernier.fiches).toEqual({ sante_bagages: [expect.objectContaining({ id: 's1' })] });
    expect(dernier.supprimees).toEqual({ [TABLE]: ['b'] });
    expect(dernier.comptes).toEqual([{ id: 'c2', identifiant: 'paul' }]);
    expect(dernier.tombstones).toBeUndefined(); // not written since the last publication
    // A range (a clear) sends that table whole.
    await base.tableModule(TABLE).clear();
    expect(await cycle.executer()).toBe('publie');
    expect(JSON.parse(publies.at(-1)!).tables).toEqual({ [TABLE]: [] });
    expect(trie(dernierSnapshot())).toEqual(await complet());
  });

  it('publishes the full snapshot when the host did not receive the last revision, then deltas again', async () => {
    expect(await cycle.executer()).toBe('publie');
    hote.revision += 5; // another publication, or a restarted host
    await enregistrerFiche(base, TABLE, { id: 'v1' }, 'proprietaire');
    expect(await cycle.executer()).toBe('publie');
    expect(envois).toEqual(['complet', 'delta', 'complet']);
    expect(trie(dernierSnapshot())).toEqual(await complet());

    await enregistrerFiche(base, TABLE, { id: 'v2' }, 'proprietaire');
    expect(await cycle.executer()).toBe('publie');
    expect(envois.at(-1)).toBe('delta');
    expect(trie(dernierSnapshot())).toEqual(await complet());
  });

  it('publishes in full after a failed publication, and one publication after the other', async () => {
    expect(await cycle.executer()).toBe('publie');
    publicationOk = false;
    await enregistrerFiche(base, TABLE, { id: 'v1' }, 'proprietaire');
    expect(await cycle.executer()).toBe('echec');
    publicationOk = true;
    expect(await cycle.executer()).toBe('publie');
    expect(envois).toEqual(['complet', 'delta', 'complet', 'complet']);

    // Two publications asked at once: the second starts from the revision the first produced.
    await enregistrerFiche(base, TABLE, { id: 'v2' }, 'proprietaire');
    const [a, b] = await Promise.all([cycle.publier(), cycle.publier()]);
    expect([a, b]).toEqual([true, true]);
    expect(envois.slice(-2)).toEqual(['delta', 'delta']);
    expect(trie(dernierSnapshot())).toEqual(await complet());
  });
});
