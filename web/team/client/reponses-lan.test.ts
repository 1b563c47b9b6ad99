import { describe, expect, it } from 'vitest';
import {
  REPONSE_INATTENDUE,
  lireChangement,
  lireCompteLan,
  lireConnexion,
  lireRejoindre,
  lireSnapshot,
} from './reponses-lan';

const COMPTE = { id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diop', role: 'operateur', actif: true };

describe("the host's answers are checked where they enter the phone", () => {
  it.each<[string, () => unknown, unknown]>([
    [
      'snapshot: account without role',
      () => lireSnapshot(200, { ok: true, compte: { id: 'c1', identifiant: 'awa' }, tables: {} }),
      { ok: false, revoque: false, erreur: REPONSE_INATTENDUE },
    ],
    [
      'snapshot: tables as a list',
      () => lireSnapshot(200, { ok: true, compte: COMPTE, tables: [] }),
      { ok: false, erreur: REPONSE_INATTENDUE },
    ],
    [
      'snapshot: an error page read as {}',
      () => lireSnapshot(502, {}),
      { ok: false, revoque: false, erreur: REPONSE_INATTENDUE },
    ],
    ['snapshot: 401 without reason', () => lireSnapshot(401, {}), { ok: false, revoque: true }],
    [
      'snapshot: revision as text',
      () => lireSnapshot(200, { ok: true, compte: COMPTE, tables: {}, revision: '7' }),
      { ok: true, revision: null },
    ],
    [
      'login: no account',
      () => lireConnexion({ ok: true, token: 'x', compte: null }, 'refus'),
      { ok: false, erreur: REPONSE_INATTENDUE },
    ],
    [
      'login: empty token',
      () => lireConnexion({ ok: true, token: '', compte: COMPTE }, 'refus'),
      { ok: false, erreur: REPONSE_INATTENDUE },
    ],
    [
      'login: refused without reason',
      () => lireConnexion({ ok: false }, 'Connexion refusée.'),
      { ok: false, erreur: 'Connexion refusée.' },
    ],
    [
      'join: salt as a number',
      () => lireRejoindre({ ok: true, identifiant: 'awa', sel_hex: 12 }, 'refus'),
      { ok: false, erreur: REPONSE_INATTENDUE },
    ],
    [
      'change: 409 without the host version',
      () => lireChangement(409, { current: 'x' }),
      { ok: false, motif: 'conflit', current: null },
    ],
    [
      'change: record without id',
      () => lireChangement(200, { ok: true, record: { titre: 'x' } }),
      { ok: true, record: null },
    ],
    [
      'change: 403 keeps the host reason',
      () => lireChangement(403, { erreur: 'Lecture seule.' }),
      { ok: false, motif: 'refus', erreur: 'Lecture seule.' },
    ],
  ])('%s', (_cas, lire, attendu) => {
    expect(lire()).toMatchObject(attendu as object);
  });

  it('an account keeps only what the phone uses, never a secret', () => {
    const compte = lireCompteLan({ ...COMPTE, pin_hash_hex: 'ab', sel_hex: 'cd', role: 'lecteur' });
    expect(compte).toMatchObject({ id: 'c1', role: 'lecteur', nom_affiche: 'Awa Diop', pin_hash_hex: '', sel_hex: '' });
  });
});
