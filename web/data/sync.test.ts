import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CLES_META, enregistrerFiche, lireTombstones, type BaseLocale, type Fiche, type Tombstone } from '../core/db';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { FileConflits } from './conflits-file';
import { comparerPaquet, memeContenu } from './sync-comparaison';
import { exporterPaquet, importerPaquet, resoudreConflitLocal, type EnregistrerTexte } from './sync';

const T = 'voyages_projets';
let base: BaseLocale;
let fichiers: Array<{ nom: string; type: string; texte: string }>;
const enregistrer: EnregistrerTexte = async (nom, type, texte) => {
  fichiers.push({ nom, type, texte });
  return { ok: true, message: `Fichier enregistré dans : /docs/${nom}` };
};

function fiche(id: string, version: number, champs: Record<string, unknown> = {}): Fiche {
  return {
    id,
    op_uuid: `op-${id}-${version}`,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: `2026-01-0${version}T00:00:00.000Z`,
    version_enregistrement: version,
    est_exemple: false,
    est_formation: false,
    code_voyage: id,
    ...champs,
  };
}
const paquet = (tables: Record<string, unknown>, tombstones: unknown[] = []) =>
  JSON.stringify({ version_format: 1, appareil_emetteur: 'x', genere_le: '', tables, tombstones });

beforeEach(async () => {
  base = nouvelleBaseDeTest();
  fichiers = [];
});
afterEach(() => base.close());

describe('comparerPaquet', () => {
  const locales = [fiche('a', 3), fiche('b', 3), fiche('c', 3)];
  it.each<[string, Fiche, 'ajoutes' | 'remplaces' | 'conflits' | null]>([
    ['unknown id is added', fiche('z', 1), 'ajoutes'],
    ['higher version replaces', fiche('a', 4), 'remplaces'],
    ['lower version is ignored', { ...fiche('a', 2), code_voyage: 'autre' }, null],
    ['same version, only modifie_le and op_uuid differ', { ...fiche('b', 3), modifie_le: 'x', op_uuid: 'y' }, null],
    ['same version, one field differs', { ...fiche('c', 3), destination: 'Dakar' }, 'conflits'],
  ])('%s', (_nom, recue, classe) => {
    const r = comparerPaquet(locales, [recue], T);
    const ou = (['ajoutes', 'remplaces', 'conflits'] as const).filter((k) => r[k].length > 0);
    expect(ou).toEqual(classe ? [classe] : []);
  });

  it('compares fields in their stored order', () => {
    expect(memeContenu({ a: 1, b: 2 }, { b: 2, a: 1 })).toBe(false);
    const r = comparerPaquet([fiche('a', 2)], [{ ...fiche('a', 2), destination: 'Lomé' }], T);
    expect(r.conflits).toEqual([
      { table: T, id: 'a', local: fiche('a', 2), distant: { ...fiche('a', 2), destination: 'Lomé' }, source: 'paquet' },
    ]);
  });
});

describe('export and import', () => {
  it('exports a named package without training records, and importing it back changes nothing', async () => {
    await base.tableModule(T).bulkPut([fiche('a', 2), fiche('f', 1, { est_formation: true })]);
    await base.tableModule('budget_voyage').put(fiche('b', 1));
    await base.meta.put({
      cle: CLES_META.TOMBSTONES,
      valeur: [{ table: T, id: 'x', deleted_at: 'd', deleted_by: 'u' }],
    });
    const maintenant = new Date('2026-04-01T08:00:00.000Z');

    const r = await exporterPaquet(base, enregistrer, maintenant);
    expect(r).toEqual({
      ok: true,
      message: `Paquet de synchronisation exporté (incluant 1 suppression(s)). Fichier enregistré dans : /docs/sync-viz-${maintenant.getTime()}.json`,
    });
    const { nom, type, texte } = fichiers[0];
    expect([nom, type]).toEqual([`sync-viz-${maintenant.getTime()}.json`, 'application/json']);
    expect(texte).toContain('\n  "version_format": 1,');
    const document = JSON.parse(texte);
    expect(Object.keys(document)).toEqual([
      'version_format',
      'appareil_emetteur',
      'genere_le',
      'tables',
      'tombstones',
      'bases',
      'modeles_preparation',
    ]);
    expect(Object.keys(document.tables)).toEqual([
      'voyages_projets',
      'dossiers_visa',
      'vols_hebergements',
      'sante_bagages',
      'budget_voyage',
    ]);
    expect(document.tables[T].map((f: Fiche) => f.id)).toEqual(['a']);

    const avant = await base.tableModule(T).toArray();
    expect(await importerPaquet(base, texte, 'marie')).toEqual({
      ok: true,
      message: 'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
      conflits: [],
    });
    expect(await base.tableModule(T).toArray()).toEqual(avant);
  });

  it('applies tombstones before records, stores records as received, and reports conflicts', async () => {
    await base.tableModule(T).bulkPut([fiche('a', 1), fiche('b', 5), fiche('c', 2), fiche('d', 2)]);
    const texte = paquet(
      {
        [T]: [fiche('a', 1), fiche('b', 6), { ...fiche('c', 2), destination: 'Accra' }, fiche('n', 9)],
        dossiers_visa: 'pas une liste',
      },
      [
        { table: T, id: 'a', deleted_at: '2026-01-01T00:00:00.000Z', deleted_by: 'paul' },
        { table: T, id: 'd', deleted_at: '2025-01-01T00:00:00.000Z', deleted_by: 'paul' },
        { table: 'inconnue', id: 'q', deleted_at: 'x', deleted_by: 'paul' },
      ],
    );
    const r = await importerPaquet(base, texte, 'marie');
    expect(r.message).toBe('Synchronisation : 2 ajouté(s), 1 mis à jour, 2 supprimé(s), 1 conflit(s) à arbitrer.');
    const stockees = Object.fromEntries((await base.tableModule(T).toArray()).map((f) => [f.id, f]));
    // "a" is deleted, then added again; "d" is deleted although it changed after the deletion.
    expect(Object.keys(stockees).sort()).toEqual(['a', 'b', 'c', 'n']);
    expect(stockees.b).toEqual(fiche('b', 6));
    expect(stockees.n.version_enregistrement).toBe(9);
    expect(stockees.c).toEqual(fiche('c', 2));
    expect(r.conflits.map((c) => [c.id, c.source])).toEqual([['c', 'paquet']]);
    expect((await lireTombstones(base)).map((t) => t.id)).toEqual(['a', 'd', 'q']);
    const journal = await base.journal.toArray();
    expect(journal.map((e) => [e.utilisateur, e.action, e.details])).toEqual([['marie', 'SYNC_TOMBSTONES', 'nb=2']]);
  });

  it('keeps the 2000 youngest tombstones: the last 500 stored, then the 1500 received', async () => {
    const marques = (prefixe: string, n: number): Tombstone[] =>
      Array.from({ length: n }, (_, i) => ({ table: T, id: `${prefixe}${i}`, deleted_at: 'x', deleted_by: 'u' }));
    await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur: marques('s', 1500) });
    await importerPaquet(base, paquet({}, marques('r', 1500)), 'marie');
    const liste = await lireTombstones(base);
    expect(liste).toHaveLength(2000);
    expect(liste.slice(0, 500).map((t) => t.id)).toEqual(
      marques('s', 1500)
        .slice(1000)
        .map((t) => t.id),
    );
    expect(liste.slice(500).map((t) => t.id)).toEqual(marques('r', 1500).map((t) => t.id));
  });

  it.each(['{pas du json', '[1, 2]', '"texte"'])('refuses %s', async (texte) => {
    expect((await importerPaquet(base, texte, 'marie')).message).toBe('Fichier de synchronisation invalide.');
  });
});

describe('settling a conflict', () => {
  it('stores the kept side one version above both, with a new op_uuid, and the next export carries it', async () => {
    const local = fiche('c', 3, { destination: 'Lomé' });
    await base.tableModule(T).put(local);
    const entree = {
      table: T,
      id: 'c',
      local,
      distant: fiche('c', 3, { destination: 'Accra' }),
      source: 'paquet' as const,
    };
    expect(await resoudreConflitLocal(base, entree, 'distant', 'marie')).toEqual({
      ok: true,
      message: 'Conflit résolu sur Projet de voyage c (version distante appliquée).',
    });
    const stockee = (await base.tableModule(T).get('c'))!;
    expect(stockee).toMatchObject({ version_enregistrement: 4, destination: 'Accra' });
    expect(stockee.op_uuid).not.toBe(local.op_uuid);
    expect(stockee.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    const [entreeJournal] = await base.journal.toArray();
    expect([entreeJournal.action, entreeJournal.cible, entreeJournal.details]).toEqual([
      'CONFLIT_RESOLU_DISTANT',
      `${T}:c`,
      'version=4',
    ]);

    await exporterPaquet(base, enregistrer);
    const autreAppareil = comparerPaquet([local], JSON.parse(fichiers[0].texte).tables[T], T);
    expect(autreAppareil.remplaces.map((f) => f.version_enregistrement)).toEqual([4]);
  });

  it('"Reporter" drops the whole queue', () => {
    const file = new FileConflits();
    let notifications = 0;
    file.abonner(() => notifications++);
    const e = { table: T, id: 'a', local: {}, distant: {}, source: 'paquet' as const };
    file.ajouter([e, { ...e, id: 'b' }, { ...e, id: 'c' }]);
    file.retirerPremier();
    expect(file.premier?.id).toBe('b');
    file.vider();
    expect(file.liste).toEqual([]);
    expect(notifications).toBe(3);
  });
});

describe('comparison rows of the dialog', () => {
  it('lists business fields of both sides, local ones first, and marks the differences', async () => {
    const { lignesComparaison } = await import('./sync-comparaison');
    const local = { id: 'a', destination: 'Lomé', budget: 10, modifie_le: 'x', note: null };
    const distant = { id: 'a', budget: 10, destination: 'Accra', statut: 'Validé', modifie_le: 'y' };
    expect(lignesComparaison({ local, distant })).toEqual([
      { cle: 'destination', local: 'Lomé', distant: 'Accra', differe: true },
      { cle: 'budget', local: '10', distant: '10', differe: false },
      { cle: 'note', local: '—', distant: '—', differe: false },
      { cle: 'statut', local: '—', distant: 'Validé', differe: true },
    ]);
  });
});

describe('conflit réglé sur la fiche stockée', () => {
  it.each<['local' | 'distant', string]>([
    // A collaborator's change pulled after the import is part of "my version" and stays.
    ['local', 'Kara'],
    ['distant', 'Accra'],
  ])('%s : relit la fiche dans l’écriture et range une version au-dessus de tout', async (choix, attendue) => {
    const local = fiche('c', 3, { destination: 'Lomé' });
    const entree = {
      table: T,
      id: 'c',
      local,
      distant: fiche('c', 3, { destination: 'Accra' }),
      source: 'paquet' as const,
    };
    // Applied after the dialog opened: version 5 with another destination.
    await base.tableModule(T).put(fiche('c', 5, { destination: 'Kara' }));
    await resoudreConflitLocal(base, entree, choix, 'marie');
    expect(await base.tableModule(T).get('c')).toMatchObject({ version_enregistrement: 6, destination: attendue });
  });

  it('la file ne se vide pas (Échap, clic à côté, retour, Reporter) pendant qu’un choix s’écrit', async () => {
    const file = new FileConflits();
    file.ajouter([{ table: T, id: 'a', local: {}, distant: {}, source: 'paquet' }]);
    let finir!: () => void;
    const resolution = file.pendantResolution(() => new Promise<void>((r) => (finir = r)));
    expect(file.occupee).toBe(true);
    file.vider();
    expect(file.liste).toHaveLength(1);
    expect(await file.pendantResolution(async () => {})).toBe(false);
    finir();
    expect(await resolution).toBe(true);
    file.vider();
    expect(file.liste).toEqual([]);
  });
});

describe('packages merge field by field against the base they carry', () => {
  // This device (`base`) and another one (`autre`) start from the same record, each changes it,
  // then the other one's package is imported here.
  let autre: BaseLocale;
  beforeEach(() => {
    autre = nouvelleBaseDeTest();
  });
  afterEach(() => autre.close());

  const depart = { id: 'r', code_voyage: 'VOY-1', destination: 'Lomé', statut: 'En préparation', observations: '' };
  async function paquetDe(b: BaseLocale, sansBases = false): Promise<string> {
    fichiers = [];
    await exporterPaquet(b, enregistrer);
    const document = JSON.parse(fichiers[0].texte);
    if (sansBases) delete document.bases;
    return JSON.stringify(document);
  }

  const cas: Array<{
    nom: string;
    ici: Record<string, unknown>;
    la: Record<string, unknown>;
    sansBases?: boolean;
    /** Fields asked, or 'fiche' for the whole-record question of packages without bases. */
    question: string[] | 'fiche';
    attendu?: Record<string, unknown>;
  }> = [
    {
      nom: 'two different fields: both kept, no question',
      ici: { observations: 'Passeports prêts' },
      la: { destination: 'Accra' },
      question: [],
      attendu: { destination: 'Accra', observations: 'Passeports prêts', version_enregistrement: 3 },
    },
    {
      nom: 'the same field to the same value: no question',
      ici: { destination: 'Accra' },
      la: { destination: 'Accra', statut: 'Confirmé' },
      question: [],
      attendu: { destination: 'Accra', statut: 'Confirmé' },
    },
    {
      nom: 'the same field to different values: only that field is asked',
      ici: { destination: 'Dakar', observations: 'Passeports prêts' },
      la: { destination: 'Accra', statut: 'Confirmé' },
      question: ['destination'],
    },
    {
      nom: 'an older package without bases: the whole record, as before',
      ici: { observations: 'Passeports prêts' },
      la: { destination: 'Accra' },
      sansBases: true,
      question: 'fiche',
    },
  ];
  it.each(cas)('$nom', async (c) => {
    await enregistrerFiche(autre, T, depart, 'awa');
    expect((await importerPaquet(base, await paquetDe(autre), 'marie')).ok).toBe(true);
    await enregistrerFiche(base, T, { id: 'r', ...c.ici }, 'marie');
    await enregistrerFiche(autre, T, { id: 'r', ...c.la }, 'awa');

    const r = await importerPaquet(base, await paquetDe(autre, c.sansBases), 'marie');
    const question = r.conflits.map((e) => (e.champs ? e.champs.map((g) => g.groupe) : 'fiche'));
    expect(question).toEqual(c.question.length === 0 ? [] : [c.question]);
    if (c.attendu) {
      expect(r.message).toBe('Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
      expect(await base.tableModule(T).get('r')).toMatchObject(c.attendu);
    }
  });

  it('keeping my value for the field asked keeps the fields the other device changed alone', async () => {
    await enregistrerFiche(autre, T, depart, 'awa');
    await importerPaquet(base, await paquetDe(autre), 'marie');
    await enregistrerFiche(base, T, { id: 'r', destination: 'Dakar', observations: 'Passeports prêts' }, 'marie');
    await enregistrerFiche(autre, T, { id: 'r', destination: 'Accra', statut: 'Confirmé' }, 'awa');
    const [entree] = (await importerPaquet(base, await paquetDe(autre), 'marie')).conflits;

    for (const [choix, destination] of [
      ['local', 'Dakar'],
      [{ destination: 'distant' }, 'Accra'],
    ] as const) {
      await resoudreConflitLocal(base, entree, choix, 'marie');
      expect(await base.tableModule(T).get('r')).toMatchObject({
        destination,
        statut: 'Confirmé',
        observations: 'Passeports prêts',
      });
    }
    // Settled: the other device's record is the new base, so its next package raises nothing.
    expect((await importerPaquet(base, await paquetDe(autre), 'marie')).conflits).toEqual([]);
  });
});
