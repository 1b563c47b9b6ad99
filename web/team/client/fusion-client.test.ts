import { describe, expect, it } from 'vitest';
import type { Stockage } from '../../core/stockage';
import type { EntreeConflit } from '../../data/sync-comparaison';
import { ApiClientLan, type Fetch } from './api';
import { CLE_FILE_ATTENTE } from './file-attente';
import { SessionClientLan } from './session-client';
import { lireCompteLan } from './reponses-lan';

const T = 'voyages_projets';
const COMPTE = { id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diop', role: 'operateur', actif: true };
const fiche = (version: number, autres: Record<string, unknown> = {}) => ({
  id: 'v',
  op_uuid: `op-${version}`,
  version_enregistrement: version,
  est_formation: false,
  est_exemple: false,
  cree_le: 'c',
  modifie_le: 'm',
  code_voyage: 'VOY-7',
  destination: 'Lomé',
  statut: 'En préparation',
  observations: '',
  ...autres,
});

function memoire(): Stockage {
  const v: Record<string, string> = {};
  return { getItem: (k) => v[k] ?? null, setItem: (k, x) => void (v[k] = x), removeItem: (k) => void delete v[k] };
}

/** A host whose answers to each path are given in order (the last one repeats); mutate bodies are kept. */
function session(mutate: object[], snapshots: object[][], local = memoire()) {
  const envois: Array<Record<string, unknown>> = [];
  let revision = 0;
  const fetch: Fetch = async (chemin, init) => {
    let corps: object;
    let status = 200;
    if (chemin.startsWith('/api/wifi/mutate')) {
      envois.push(JSON.parse(String(init?.body)));
      const r = (mutate.length > 1 ? mutate.shift() : mutate[0]) as { status?: number; corps: object };
      ({ corps } = r);
      status = r.status ?? 200;
    } else {
      const tables = snapshots.length > 1 ? snapshots.shift()! : snapshots[0];
      corps = { ok: true, revision: ++revision, compte: COMPTE, structure: {}, tables: { [T]: tables } };
    }
    return new Response(JSON.stringify(corps), { status, headers: { 'Content-Type': 'application/json' } });
  };
  const conflits: EntreeConflit[] = [];
  const c = new SessionClientLan({
    api: new ApiClientLan(fetch),
    detection: { estSecondaire: true, inviteParam: '' },
    session: memoire(),
    local,
    ajouterConflits: (e) => conflits.push(...e),
  });
  return { c, envois, conflits };
}

const conflit409 = (current: object) => ({ status: 409, corps: { ok: false, conflit: true, current } });
const accepte = (record: object) => ({ corps: { ok: true, record } });
// Edited from version 3; meanwhile the host went to version 4.
const base = fiche(3);
const hote4 = fiche(4, { statut: 'Confirmé' });

describe('a 409 over a change that has its base', () => {
  it.each([
    ['sent at once', false],
    ['replayed from the offline queue', true],
  ])('other fields changed on the host: merged and sent again, no dialog (%s)', async (_nom, enFile) => {
    const modifiee = fiche(4, { destination: 'Accra' });
    const local = memoire();
    if (enFile) {
      const change = { op_uuid: 'q1', type: 'upsert', table: T, record: modifiee, base_version: 3, base, cree_le: 'c' };
      local.setItem(CLE_FILE_ATTENTE, JSON.stringify([change]));
    }
    const s = session([conflit409(hote4), accepte(fiche(5))], [[base]], local);
    await s.c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    if (enFile) await s.c.synchroniser();
    else
      expect((await s.c.envoyer({ type: 'upsert', table: T, record: modifiee, base_version: 3, base })).ok).toBe(true);

    expect(s.conflits).toEqual([]);
    expect(s.envois).toHaveLength(2);
    expect(s.envois[1]).toMatchObject({
      base_version: 4,
      force: false,
      record: { destination: 'Accra', statut: 'Confirmé' },
    });
    // The base stays on this side.
    expect(s.envois.some((e) => 'base' in e)).toBe(false);
    expect(s.c.etat.file).toEqual([]);
  });

  it('the same field changed on the host: only that field is asked, and the choice keeps the other changes', async () => {
    const modifiee = fiche(4, { statut: 'Option', observations: 'Visa déposé' });
    const s = session([conflit409(hote4), accepte(fiche(5))], [[base]]);
    await s.c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    await s.c.envoyer({ type: 'upsert', table: T, record: modifiee, base_version: 3, base });
    expect(s.conflits.map((e) => e.champs?.map((g) => g.groupe))).toEqual([['statut']]);

    await s.c.resoudreConflit(s.conflits[0], { statut: 'distant' });
    expect(s.envois.at(-1)).toMatchObject({
      force: true,
      base_version: 4,
      record: { statut: 'Confirmé', observations: 'Visa déposé' },
    });
    // Nothing of the main device's was replaced: nothing to tell it.
    expect(s.envois.at(-1)).not.toHaveProperty('remplace');
  });

  it("keeping this side's value names the field, for the main device to be told", async () => {
    const modifiee = fiche(4, { statut: 'Option', observations: 'Visa déposé' });
    const s = session([conflit409(hote4), accepte(fiche(5))], [[base]]);
    await s.c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    await s.c.envoyer({ type: 'upsert', table: T, record: modifiee, base_version: 3, base });
    await s.c.resoudreConflit(s.conflits[0], { statut: 'local' });
    expect(s.envois.at(-1)).toMatchObject({ force: true, record: { statut: 'Option' }, remplace: ['statut'] });
  });

  it('without a base (an older queue), the whole record is asked as before', async () => {
    const s = session([conflit409(hote4)], [[base]]);
    await s.c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    await s.c.envoyer({ type: 'upsert', table: T, record: fiche(4, { destination: 'Accra' }), base_version: 3 });
    expect(s.envois).toHaveLength(1);
    expect(s.conflits).toMatchObject([{ id: 'v', source: 'wifi' }]);
    expect(s.conflits[0].champs).toBeUndefined();
  });
});

describe('a saved value replaced elsewhere', () => {
  it.each([
    ['kept by the main device: nothing said', fiche(6, { destination: 'Accra', statut: 'Confirmé' }), []],
    [
      'replaced by the main device: said at the next refresh',
      fiche(6, { destination: 'Dakar' }),
      [
        'Votre saisie a été remplacée par une autre modification : «\u00a0Pays / Ville cible\u00a0» (Projet de voyage VOY-7).',
      ],
    ],
  ])('%s', async (_nom, publiee, avis) => {
    const stockee = fiche(5, { destination: 'Accra' });
    const s = session([accepte(stockee)], [[base], [stockee], [publiee]]);
    await s.c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    await s.c.envoyer({ type: 'upsert', table: T, record: fiche(4, { destination: 'Accra' }), base_version: 3, base });
    expect(s.c.etat.avis).toEqual([]);
    await s.c.rafraichir();
    expect(s.c.etat.avis).toEqual(avis);
    // Told once: the next refreshes say nothing more.
    await s.c.rafraichir();
    expect(s.c.etat.avis).toEqual(avis);
    s.c.effacerAvis();
    expect(s.c.etat.avis).toEqual([]);
  });
});
