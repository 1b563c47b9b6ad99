import { afterEach, describe, expect, it, vi } from 'vitest';
import { nouvelleBaseDeTest } from '../db/base-de-test';
import { ajouterJournal } from './journal';
import { verifierJournalHorsInterface } from './verification-hors-interface';

/** A Worker stand-in that answers each message as `repondre` says (an error when it returns undefined). */
function workerFactice(repondre: (message: unknown) => unknown, recus: unknown[]) {
  return class {
    onmessage: ((e: { data: unknown }) => void) | null = null;
    onerror: ((e: { preventDefault(): void }) => void) | null = null;
    postMessage(message: unknown) {
      recus.push(message);
      const reponse = repondre(message);
      queueMicrotask(() =>
        reponse === undefined ? this.onerror?.({ preventDefault() {} }) : this.onmessage?.({ data: reponse }),
      );
    }
    terminate() {}
  };
}

afterEach(() => vi.unstubAllGlobals());

describe('verifierJournalHorsInterface', () => {
  it.each([
    ['sans Worker', undefined],
    ['worker qui ne démarre pas', () => undefined],
    ['worker qui ne lit pas la base', () => ({ ok: false })],
  ])('%s : vérifie sur ce fil et trouve la falsification', async (_cas, repondre) => {
    const base = nouvelleBaseDeTest();
    await ajouterJournal(base, 'awa', 'CREATION', 'voyages_projets:1', 'version=1');
    const seconde = await ajouterJournal(base, 'awa', 'MODIFICATION', 'voyages_projets:1', 'version=2');
    await base.journal.update(seconde.id, { details: 'version=9' });
    vi.stubGlobal('Worker', repondre ? workerFactice(repondre, []) : undefined);
    expect(await verifierJournalHorsInterface(base)).toEqual({ intact: false, total: 2, anomalieIndex: 1 });
    base.close();
  });

  it('rend la réponse du worker, qui ouvre la base par son nom', async () => {
    const base = nouvelleBaseDeTest();
    const recus: unknown[] = [];
    vi.stubGlobal(
      'Worker',
      workerFactice(() => ({ ok: true, resultat: { intact: true, total: 50_000 } }), recus),
    );
    expect(await verifierJournalHorsInterface(base)).toEqual({ intact: true, total: 50_000 });
    expect(recus).toEqual([{ nomBase: base.name }]);
    base.close();
  });
});
