import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BaseLocale } from '../db/base-locale';
import { nouvelleBaseDeTest } from '../db/base-de-test';
import { GENESE_JOURNAL, ajouterJournal, lireDernieresEntrees, verifierJournal, type EntreeJournal } from './journal';
import { horodatageSuivant, texteChaine, verifierChaine } from './journal-chaine';

const sha256 = (texte: string) => createHash('sha256').update(texte, 'utf8').digest('hex');

let base: BaseLocale;
beforeEach(() => {
  base = nouvelleBaseDeTest();
});
afterEach(() => {
  vi.useRealTimers();
  base.close();
});

async function remplir(nombre: number): Promise<EntreeJournal[]> {
  const entrees: EntreeJournal[] = [];
  for (let i = 0; i < nombre; i++)
    entrees.push(await ajouterJournal(base, 'awa', 'MODIFICATION', `voyages_projets:${i}`, `version=${i}`));
  return entrees;
}

const ordreJournal = () => base.journal.orderBy('horodatage').toArray();

describe('ajouterJournal', () => {
  it('links the first entry to the genesis value and hashes the chained text', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T02:08:58.346Z'));
    const entree = await ajouterJournal(base, 'proprietaire', 'INITIALISATION', 'appareil_maitre', 'Mon Entreprise');
    expect(GENESE_JOURNAL).toMatch(/^[0-9a-f]{64}$/);
    expect(entree).toMatchObject({ hash_precedent: GENESE_JOURNAL, horodatage: '2026-12-01T02:08:58.346Z' });
    expect(entree.hash_courant).toBe(
      sha256(`${GENESE_JOURNAL}|2026-12-01T02:08:58.346Z|proprietaire|INITIALISATION|appareil_maitre|Mon Entreprise`),
    );
    expect(await base.journal.toArray()).toEqual([entree]);
  });

  it('journals a vertical bar unchanged, without escaping', async () => {
    const entree = await ajouterJournal(base, 'proprietaire', 'MAJ_PARAMETRES', 'structure', 'Voyages | Fils & Cie');
    expect(entree.details).toBe('Voyages | Fils & Cie');
    expect(entree.hash_courant).toBe(sha256(texteChaine(entree)));
    expect(texteChaine(entree).endsWith('|structure|Voyages | Fils & Cie')).toBe(true);
  });

  it('chains each entry to the last one in journal order, equal times taken in id order', async () => {
    const t = '2026-12-01T02:08:58.346Z';
    // Stored out of id order, chained in id order: b, c, then a later one.
    const b = {
      id: 'b',
      horodatage: t,
      utilisateur: 'u',
      action: 'X',
      cible: 'c',
      details: '2',
      hash_precedent: GENESE_JOURNAL,
    };
    const bh = { ...b, hash_courant: sha256(texteChaine(b)) };
    const c = {
      id: 'c',
      horodatage: t,
      utilisateur: 'u',
      action: 'X',
      cible: 'c',
      details: '3',
      hash_precedent: bh.hash_courant,
    };
    const ch = { ...c, hash_courant: sha256(texteChaine(c)) };
    await base.journal.bulkAdd([ch, bh]);
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 2 });

    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(t));
    const suivante = await ajouterJournal(base, 'u', 'X', 'c', '4');
    expect(suivante.hash_precedent).toBe(ch.hash_courant);
    expect(suivante.horodatage).toBe('2026-12-01T02:08:58.347Z');
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 3 });

    // The same two entries with their ids swapped are out of chain order.
    await base.journal.clear();
    await base.journal.bulkAdd([
      { ...bh, id: 'c' },
      { ...ch, id: 'b' },
    ]);
    expect(await verifierJournal(base)).toEqual({ intact: false, total: 2, anomalieIndex: 0 });
  });

  it('keeps entries in append order when the clock stands still or goes back', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T02:08:58.346Z'));
    const premieres = await remplir(20);
    vi.setSystemTime(new Date('2026-12-01T01:00:00.000Z'));
    const apres = await ajouterJournal(base, 'awa', 'X', 'c', 'retour');
    expect((await ordreJournal()).map((e) => e.id)).toEqual([...premieres, apres].map((e) => e.id));
    expect(apres.horodatage).toBe('2026-12-01T02:08:58.366Z');
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 21 });
  });
});

describe('horodatageSuivant', () => {
  it.each([
    ['no previous entry', '2026-01-01T00:00:00.000Z', undefined, '2026-01-01T00:00:00.000Z'],
    ['clock ahead', '2026-01-01T00:00:00.500Z', '2026-01-01T00:00:00.499Z', '2026-01-01T00:00:00.500Z'],
    ['same millisecond', '2026-01-01T00:00:00.500Z', '2026-01-01T00:00:00.500Z', '2026-01-01T00:00:00.501Z'],
    ['unreadable previous time', '2026-01-01T00:00:00.500Z', 'illisible', '2026-01-01T00:00:00.500Z'],
  ])('%s', (_cas, maintenant, derniere, attendu) => {
    expect(horodatageSuivant(new Date(maintenant), derniere)).toBe(attendu);
  });
});

describe('verifierJournal', () => {
  it('finds an empty journal intact', async () => {
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 0 });
  });

  it.each([0, 3, 5])('reports an edited entry at its own index (%i)', async (index) => {
    const entrees = await remplir(6);
    await base.journal.update(entrees[index].id, { details: 'nb=999' });
    expect(await verifierJournal(base)).toEqual({ intact: false, total: 6, anomalieIndex: index });
  });

  it.each([0, 3])('reports a removed entry at the index of the one that followed it (%i)', async (index) => {
    const entrees = await remplir(6);
    await base.journal.delete(entrees[index].id);
    expect(await verifierJournal(base)).toEqual({ intact: false, total: 5, anomalieIndex: index });
  });

  it('cannot see the removal of the newest entry', async () => {
    const entrees = await remplir(6);
    await base.journal.delete(entrees[5].id);
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 5 });
  });

  it('reports a reordering', async () => {
    const entrees = await remplir(4);
    await base.journal.update(entrees[1].id, { horodatage: entrees[2].horodatage.replace(/Z$/, '1Z') });
    expect(await verifierJournal(base)).toMatchObject({ intact: false, anomalieIndex: 1 });
  });
});

describe('verifierChaine', () => {
  // Longer than one batch of digests, so that anomalies on both sides of a batch boundary are seen.
  function chaine(nombre: number): EntreeJournal[] {
    const entrees: EntreeJournal[] = [];
    let precedent = GENESE_JOURNAL;
    for (let i = 0; i < nombre; i++) {
      const contenu = {
        hash_precedent: precedent,
        horodatage: new Date(Date.UTC(2026, 0, 1) + i).toISOString(),
        utilisateur: 'awa',
        action: 'MODIFICATION',
        cible: `voyages_projets:${i}`,
        details: `version=${i}`,
      };
      precedent = sha256(texteChaine(contenu));
      entrees.push({ id: String(i).padStart(5, '0'), ...contenu, hash_courant: precedent });
    }
    return entrees;
  }
  const entrees = chaine(2_100);
  const asynchrone = async (texte: string) => sha256(texte);

  it.each([0, 1_023, 1_024, 1_025, 2_099])(
    'reports the first anomaly at its index, sync or async digest (%i)',
    async (index) => {
      const alteree = entrees.map((e, i) => (i === index || i === index + 3 ? { ...e, details: 'nb=999' } : e));
      for (const empreinte of [sha256, asynchrone]) {
        expect(await verifierChaine(alteree, empreinte)).toEqual({ intact: false, total: 2_100, anomalieIndex: index });
      }
      const sansEntree = entrees.filter((_e, i) => i !== index);
      const attendu =
        index === 2_099 ? { intact: true, total: 2_099 } : { intact: false, total: 2_099, anomalieIndex: index };
      expect(await verifierChaine(sansEntree, asynchrone)).toEqual(attendu);
    },
  );

  it('finds a long chain intact', async () => {
    expect(await verifierChaine(entrees, asynchrone)).toEqual({ intact: true, total: 2_100 });
  });
});

describe('verifierChaine, two windows merged', () => {
  /** Entries chained from `depuis`, one per minute from `minute`, in the given window's name. */
  function suite(depuis: string, fenetre: string, minutes: number[]): EntreeJournal[] {
    let precedent = depuis;
    return minutes.map((m) => {
      const contenu = {
        hash_precedent: precedent,
        horodatage: new Date(Date.UTC(2026, 0, 1, 0, m)).toISOString(),
        utilisateur: fenetre,
        action: 'MODIFICATION',
        cible: `voyages_projets:${fenetre}-${m}`,
        details: 'version=1',
      };
      precedent = sha256(texteChaine(contenu));
      return { id: `${fenetre}-${m}`, ...contenu, hash_courant: precedent };
    });
  }
  const parTemps = (e: EntreeJournal[]) => [...e].sort((a, b) => (a.horodatage < b.horodatage ? -1 : 1));
  const commun = suite(GENESE_JOURNAL, 'commun', [0, 1, 2]);
  const a = suite(commun[2].hash_courant, 'natif', [3, 5, 7, 9]);
  const b = suite(commun[2].hash_courant, 'navigateur', [4, 6, 8]);
  const fusion = parTemps([...commun, ...a, ...b]);
  const position = (id: string) => fusion.findIndex((e) => e.id === id);

  it.each([
    ['branches from a shared entry, interleaved by time', fusion, { intact: true, total: 10, branches: 2 }],
    [
      'the other window started on an empty base: a second chain from the first link',
      parTemps([...commun, ...suite(GENESE_JOURNAL, 'vide', [4, 6])]),
      { intact: true, total: 5, branches: 2 },
    ],
    [
      'an entry of one branch removed',
      fusion.filter((e) => e.id !== 'navigateur-6'),
      { intact: false, total: 9, anomalieIndex: position('navigateur-8') - 1 },
    ],
    [
      'an entry edited',
      fusion.map((e) => (e.id === 'natif-5' ? { ...e, details: 'version=9' } : e)),
      { intact: false, total: 10, anomalieIndex: position('natif-5') },
    ],
    [
      'an entry read before the one it links to',
      fusion.map((e, _i, t) =>
        e.id === 'navigateur-4'
          ? t[position('navigateur-6')]
          : e.id === 'navigateur-6'
            ? t[position('navigateur-4')]
            : e,
      ),
      { intact: false, total: 10, anomalieIndex: position('navigateur-4') },
    ],
  ])('%s', async (_nom, journal, attendu) => {
    expect(await verifierChaine(journal, sha256)).toEqual(attendu);
  });
});

describe('lireDernieresEntrees', () => {
  it('reads the 80 newest entries of 200, newest first', async () => {
    const entrees = await remplir(200);
    const dernieres = await lireDernieresEntrees(base);
    expect(dernieres.map((e) => e.id)).toEqual(
      entrees
        .slice(120)
        .reverse()
        .map((e) => e.id),
    );
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 200 });
  });
});
