import { beforeEach, describe, expect, it } from 'vitest';
import type { Stockage } from '../../core/stockage';
import type { EntreeConflit } from '../../data/sync-comparaison';
import { ApiClientLan, type Fetch } from './api';
import { libelleAppareil, verifierPersonnalisation, type SaisieConnexion } from './connexion';
import { detecterModeClient } from './detection';
import { ajouterALaFile, CLE_FILE_ATTENTE, lireFileAttente, type ChangementEnAttente } from './file-attente';
import { connecter, validerCode, type SaisieLogin } from './rejoindre';
import { CLE_JETON, SessionClientLan } from './session-client';
import { lireCompteLan } from './reponses-lan';

/** A Storage in memory. */
function stockage(valeurs: Record<string, string> = {}): Stockage & { valeurs: Record<string, string> } {
  return {
    valeurs,
    getItem: (k) => (k in valeurs ? valeurs[k] : null),
    setItem: (k, v) => {
      valeurs[k] = v;
    },
    removeItem: (k) => {
      delete valeurs[k];
    },
  };
}

type Reponse = { status?: number; corps?: unknown; type?: string } | 'reseau';
interface Requete {
  chemin: string;
  methode: string;
  corps?: Record<string, unknown>;
  autorisation?: string;
}

/** A host answering from a queue of answers per path (the last one repeats). */
function hote(routes: Record<string, Reponse[]>) {
  const requetes: Requete[] = [];
  const fetch: Fetch = async (chemin, init) => {
    const cle = chemin.split('?')[0];
    const en_tetes = (init?.headers ?? {}) as Record<string, string>;
    requetes.push({
      chemin,
      methode: init?.method ?? 'GET',
      corps: init?.body ? JSON.parse(String(init.body)) : undefined,
      autorisation: en_tetes.Authorization,
    });
    const file = routes[cle];
    if (!file || file.length === 0) throw new TypeError('Failed to fetch');
    const r = file.length > 1 ? file.shift()! : file[0];
    if (r === 'reseau') throw new TypeError('Failed to fetch');
    return new Response(JSON.stringify(r.corps ?? {}), {
      status: r.status ?? 200,
      headers: { 'Content-Type': r.type ?? 'application/json' },
    });
  };
  return { fetch, requetes, routes };
}

const T = 'voyages_projets';
const fiche = (id: string, version = 1, autres: Record<string, unknown> = {}) => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: version,
  est_formation: false,
  est_exemple: false,
  cree_le: 'c',
  modifie_le: 'm',
  ...autres,
});
const COMPTE = { id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diop', role: 'operateur', actif: true };
let revision = 0;
/** Each snapshot of the tests carries a new revision, as the host's do after every change. */
const snapshotOk = (tables: Record<string, unknown[]> = { [T]: [fiche('a')] }) => ({
  corps: {
    ok: true,
    revision: ++revision,
    structure: { nomOrganisme: 'Agence' },
    compte: COMPTE,
    tables,
    tombstones: [],
  },
});

describe('detecterModeClient', () => {
  const info = {
    corps: {
      mode_principal: true,
      app_nom: 'ZEPHAL Trelmo Pro',
      app_version: '1.0.1',
      structure_nom: 'Agence',
      revision: 9,
    },
  };
  it.each<[string, string, boolean, boolean, Reponse | null, boolean]>([
    ['desktop window at its root', 'http://h/', false, true, info, false],
    ['desktop window on the join path', 'http://h/rejoindre-equipe', false, true, info, true],
    ['plain page without marker', 'http://h/', false, false, info, false],
    ['page marked by the LAN host', 'http://h/', true, false, info, true],
    ['marked page whose info is HTML', 'http://h/', true, false, { type: 'text/html' }, false],
    ['marked page, info unreachable', 'http://h/', true, false, 'reseau', false],
    ['invitation, info unreachable', 'http://h/?invite=123456', false, false, 'reseau', true],
    ['invitation, info 404', 'http://h/x?invite=1', false, false, { status: 404 }, true],
    ['marked page, answer without the flag', 'http://h/', true, false, { corps: {} }, false],
  ])('%s', async (_nom, adresse, marqueur, pont, reponse, client) => {
    const h = hote({ '/api/wifi/info': reponse ? [reponse] : [] });
    const d = await detecterModeClient({ adresse, marqueur, pont, fetch: h.fetch });
    expect(d.estSecondaire).toBe(client);
  });

  it('keeps the invitation parameter and the host names', async () => {
    const h = hote({ '/api/wifi/info': [info] });
    expect(
      await detecterModeClient({
        adresse: 'http://h/rejoindre-equipe?invite=%20123456%20',
        marqueur: true,
        pont: false,
        fetch: h.fetch,
      }),
    ).toEqual({
      estSecondaire: true,
      inviteParam: '123456',
      app_nom: 'ZEPHAL Trelmo Pro',
      app_version: '1.0.1',
      structure_nom: 'Agence',
      revision: 9,
    });
  });
});

describe('checks of the login form', () => {
  const base: SaisieConnexion = {
    besoinAppris: false,
    aMotDePasse: true,
    premierAcces: true,
    motDePasse: 'initial1',
    pin: '111111',
    nouveauMdp: 'perso-22',
    nouveauMdpConfirmation: 'perso-22',
    nouveauPin: '222222',
    nouveauPinConfirmation: '222222',
  };
  it.each<[string, Partial<SaisieConnexion>, string | null]>([
    ['valid first access', {}, null],
    [
      'need learnt now, new PIN empty',
      { besoinAppris: true, nouveauPin: '' },
      'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
    ],
    ['password missing', { motDePasse: '' }, 'Saisissez votre mot de passe.'],
    [
      'new password short',
      { nouveauMdp: 'abc', nouveauMdpConfirmation: 'abc' },
      'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
    ],
    [
      'confirmation differs',
      { nouveauMdpConfirmation: 'autre-22' },
      'La confirmation du nouveau mot de passe ne correspond pas.',
    ],
    [
      'same password',
      { nouveauMdp: 'initial1', nouveauMdpConfirmation: 'initial1' },
      'Choisissez un mot de passe différent du mot de passe initial.',
    ],
    [
      'new PIN not six digits',
      { nouveauPin: '12345', nouveauPinConfirmation: '12345' },
      'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
    ],
    [
      'PIN confirmation differs',
      { nouveauPinConfirmation: '333333' },
      'La confirmation du nouveau PIN ne correspond pas.',
    ],
    [
      'same PIN',
      { nouveauPin: '111111', nouveauPinConfirmation: '111111' },
      'Choisissez un PIN personnel différent du PIN initial.',
    ],
    ['not a first access', { premierAcces: false, nouveauMdp: '' }, null],
    ['no password on the account', { aMotDePasse: false, motDePasse: '', premierAcces: false }, null],
  ])('%s', (_nom, surcharge, attendu) => {
    expect(verifierPersonnalisation({ ...base, ...surcharge })).toBe(attendu);
  });

  it.each([
    ['Mozilla/5.0 (Linux; Android 14; Pixel 8)', 'Téléphone / Tablette Android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Ordinateur Windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'Ordinateur Mac'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Navigateur collaborateur'],
  ])('device label of %s', (ua, libelle) => expect(libelleAppareil(ua)).toBe(libelle));
});

describe('join and login', () => {
  const outils = { hacher: async (s: string, sel: string) => `h(${s},${sel})`, genererSel: () => 'neuf' };
  const saisie: SaisieLogin = {
    identifiant: '  Awa ',
    motDePasse: 'initial1',
    pin: '111111',
    nouveauMdp: '',
    nouveauMdpConfirmation: '',
    nouveauPin: '',
    nouveauPinConfirmation: '',
  };

  it('joins with a code and logs in with hashes of the account salt and a new salt', async () => {
    const h = hote({
      '/api/wifi/rejoindre': [
        {
          corps: {
            ok: true,
            identifiant: 'awa',
            nom_complet: 'Awa Diop',
            role: 'operateur',
            premier_acces: true,
            a_mot_de_passe: true,
            sel_hex: 'sel',
          },
        },
      ],
      '/api/wifi/login': [{ corps: { ok: true, token: 't'.repeat(64), compte: COMPTE, structure: {}, revision: 2 } }],
    });
    const api = new ApiClientLan(h.fetch);
    expect(await validerCode(api, '12a', 'X')).toEqual({
      ok: false,
      erreur: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
    });
    const code = await validerCode(api, ' 042917 ', 'Ordinateur Mac');
    expect(code).toMatchObject({
      ok: true,
      info: 'Invitation validée pour Awa Diop. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    });
    if (!code.ok) return;
    expect(h.requetes[0].corps).toEqual({ code: '042917', device_label: 'Ordinateur Mac' });

    const r = await connecter(
      api,
      {
        ...saisie,
        nouveauMdp: 'perso-22',
        nouveauMdpConfirmation: 'perso-22',
        nouveauPin: '222222',
        nouveauPinConfirmation: '222222',
      },
      code.compte,
      'Ordinateur Mac',
      outils,
    );
    expect(r.ok).toBe(true);
    expect(h.requetes[1].corps).toEqual({
      identifiant: 'awa',
      pin_hash_hex: 'h(111111,sel)',
      mot_de_passe_hash_hex: 'h(initial1,sel)',
      code_invite: '042917',
      nouveau_sel_hex: 'neuf',
      nouveau_pin_hash_hex: 'h(222222,neuf)',
      nouveau_mdp_hash_hex: 'h(perso-22,neuf)',
      device_label: 'Ordinateur Mac',
    });
  });

  it('learns a first access at a direct login, stops, then sends once completed', async () => {
    const h = hote({
      '/api/wifi/salt': [{ corps: { ok: true, sel_hex: 'sel', a_mot_de_passe: true, premier_acces: true } }],
      '/api/wifi/login': [{ status: 401, corps: { ok: false, erreur: 'Code PIN incorrect.' } }],
    });
    const api = new ApiClientLan(h.fetch);
    const premiere = await connecter(api, saisie, null, 'X', outils);
    expect(premiere).toMatchObject({ ok: false, erreur: expect.stringMatching(/^Premier accès détecté/) });
    expect(h.requetes.map((q) => q.chemin)).toEqual(['/api/wifi/salt?identifiant=awa']);
    if (premiere.ok || !premiere.compte) return;
    const seconde = await connecter(
      api,
      {
        ...saisie,
        nouveauMdp: 'perso-22',
        nouveauMdpConfirmation: 'perso-22',
        nouveauPin: '222222',
        nouveauPinConfirmation: '222222',
      },
      premiere.compte,
      'X',
      outils,
    );
    expect(seconde).toEqual({ ok: false, erreur: 'Code PIN incorrect.', compte: premiere.compte });
    expect(h.requetes[1].corps?.code_invite).toBe('');
  });

  it.each<[string, Reponse, string]>([
    [
      'unknown account',
      { status: 404, corps: { ok: false, erreur: "Identifiant collaborateur introuvable sur l'appareil maître." } },
      "Identifiant collaborateur introuvable sur l'appareil maître.",
    ],
    ['answer without salt', { corps: { ok: true } }, "Réponse inattendue de l'appareil maître."],
    ['network failure', 'reseau', "Erreur de communication avec l'appareil maître sur le Wi-Fi local."],
  ])('direct login: %s', async (_nom, reponse, erreur) => {
    const api = new ApiClientLan(hote({ '/api/wifi/salt': [reponse] }).fetch);
    expect(await connecter(api, saisie, null, 'X', outils)).toMatchObject({ ok: false, erreur });
  });
});

describe('client session', () => {
  let session: Stockage & { valeurs: Record<string, string> };
  let local: Stockage & { valeurs: Record<string, string> };
  let conflits: EntreeConflit[];

  beforeEach(() => {
    session = stockage();
    local = stockage();
    conflits = [];
  });

  function client(routes: Record<string, Reponse[]>) {
    const h = hote(routes);
    const c = new SessionClientLan({
      api: new ApiClientLan(h.fetch),
      detection: { estSecondaire: true, inviteParam: '' },
      session,
      local,
      ajouterConflits: (e) => conflits.push(...e),
      maintenantIso: () => '2026-05-01T10:00:00.000Z',
    });
    return { c, h };
  }

  async function connecte(routes: Record<string, Reponse[]>) {
    const r = client({ '/api/wifi/snapshot': [snapshotOk()], ...routes });
    await r.c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    return r;
  }

  it('restores a session kept by the tab, or forgets it with the host message', async () => {
    session.setItem(CLE_JETON, 'jeton');
    const { c, h } = client({ '/api/wifi/snapshot': [snapshotOk()] });
    await c.restaurer();
    expect(c.etat.compte?.identifiant).toBe('awa');
    expect(c.etat.structure.nomOrganisme).toBe('Agence');
    expect(c.etat.structure.devise).toBe('FCFA');
    expect(c.etat.comptages).toEqual({ module1: 1, module2: 0, module3: 0, module4: 0, module5: 0 });
    expect(h.requetes[0].autorisation).toBe('Bearer jeton');

    const autre = client({
      '/api/wifi/snapshot': [{ status: 401, corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' } }],
    });
    await autre.c.restaurer();
    expect(autre.c.etat.compte).toBeNull();
    expect(session.valeurs[CLE_JETON]).toBeUndefined();
    expect(autre.c.etat.message).toBe('Session révoquée par le Propriétaire.');
  });

  it('sends a change, then refreshes', async () => {
    const { c, h } = await connecte({
      '/api/wifi/mutate': [{ corps: { ok: true, record: fiche('n', 1), revision: 5 } }],
    });
    h.routes['/api/wifi/snapshot'] = [snapshotOk({ [T]: [fiche('n'), fiche('a')] })];
    const issue = await c.envoyer({
      type: 'upsert',
      table: T,
      record: fiche('n', 1, { op_uuid: 'op-n' }),
      base_version: 0,
    });
    expect(issue).toEqual({ ok: true, record: fiche('n', 1) });
    expect(h.requetes.find((q) => q.chemin === '/api/wifi/mutate')?.corps).toEqual({
      op_uuid: 'op-n',
      type: 'upsert',
      table: T,
      record: fiche('n', 1, { op_uuid: 'op-n' }),
      base_version: 0,
      cree_le: '2026-05-01T10:00:00.000Z',
      force: false,
    });
    expect(c.etat.tables?.[T].map((f) => f.id)).toEqual(['n', 'a']);
  });

  it('queues a change it cannot send, shows it at once, and replays it when the host is back', async () => {
    const { c, h } = await connecte({ '/api/wifi/mutate': ['reseau'] });
    const issue = await c.envoyer({ type: 'upsert', table: T, record: fiche('n'), base_version: 0 });
    expect(issue).toMatchObject({
      ok: true,
      horsLigne: true,
      message: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
    });
    expect(c.etat.enLigne).toBe(false);
    expect(c.etat.tables?.[T].map((f) => f.id)).toEqual(['n', 'a']);
    expect(c.etat.comptages.module1).toBe(2);
    expect(JSON.parse(local.valeurs[CLE_FILE_ATTENTE])).toHaveLength(1);

    // The queue outlives the session and the tab.
    await c.terminer("Vous avez été déconnecté de l'équipe.", true);
    expect(lireFileAttente(local)).toHaveLength(1);

    h.routes['/api/wifi/mutate'] = [{ corps: { ok: true, revision: 6 } }];
    h.routes['/api/wifi/snapshot'] = [snapshotOk({ [T]: [fiche('n'), fiche('a')] })];
    await c.ouvrir('jeton2', lireCompteLan(COMPTE)!, {});
    await c.synchroniser();
    expect(c.etat.file).toEqual([]);
    expect(lireFileAttente(local)).toEqual([]);
    expect(c.etat.enLigne).toBe(true);
    expect(h.requetes.filter((q) => q.chemin === '/api/wifi/logout').map((q) => q.autorisation)).toEqual([
      'Bearer jeton',
    ]);
  });

  it("follows the browser's offline signal at once, and the next answer brings it back online", async () => {
    const { c, h } = await connecte({});
    c.signalerHorsLigne();
    expect(c.etat.enLigne).toBe(false);
    h.routes['/api/wifi/snapshot'] = [snapshotOk()];
    await c.rafraichir();
    expect(c.etat.enLigne).toBe(true);
  });

  it('keeps the whole queue when the first replayed change fails on the network', async () => {
    const file: ChangementEnAttente[] = ['x', 'y', 'z'].map((id) => ({
      op_uuid: `op-${id}`,
      type: 'delete',
      table: T,
      id,
      cree_le: 'c',
    }));
    local.setItem(CLE_FILE_ATTENTE, JSON.stringify(file));
    const { c } = await connecte({ '/api/wifi/mutate': ['reseau'] });
    await c.synchroniser();
    expect(c.etat.file.map((f) => f.op_uuid)).toEqual(['op-x', 'op-y', 'op-z']);
    expect(c.etat.enLigne).toBe(false);
  });

  it('drops a change refused during the replay and still sends the next; a conflict goes to the dialog', async () => {
    const file: ChangementEnAttente[] = [
      { op_uuid: 'op-1', type: 'delete', table: T, id: 'a', cree_le: 'c' },
      { op_uuid: 'op-2', type: 'upsert', table: T, record: fiche('b', 2), base_version: 1, cree_le: 'c' },
      { op_uuid: 'op-3', type: 'upsert', table: T, record: fiche('c'), base_version: 0, cree_le: 'c' },
    ];
    local.setItem(CLE_FILE_ATTENTE, JSON.stringify(file));
    const { c, h } = await connecte({
      '/api/wifi/mutate': [
        {
          status: 403,
          corps: { ok: false, erreur: 'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.' },
        },
        {
          status: 409,
          corps: {
            ok: false,
            conflit: true,
            erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.',
            current: fiche('b', 3),
            revision: 7,
          },
        },
        { corps: { ok: true } },
      ],
    });
    await c.synchroniser();
    expect(h.requetes.filter((q) => q.chemin === '/api/wifi/mutate').map((q) => q.corps?.op_uuid)).toEqual([
      'op-1',
      'op-2',
      'op-3',
    ]);
    expect(c.etat.file).toEqual([]);
    expect(conflits).toEqual([{ id: 'b', table: T, local: fiche('b', 2), distant: fiche('b', 3), source: 'wifi' }]);
  });

  it('leaves the queue alone and ends the session when the replay meets a revocation', async () => {
    local.setItem(
      CLE_FILE_ATTENTE,
      JSON.stringify([{ op_uuid: 'op-1', type: 'delete', table: T, id: 'a', cree_le: 'c' }]),
    );
    const { c } = await connecte({
      '/api/wifi/mutate': [
        { status: 401, corps: { ok: false, erreur: 'Ce compte a été révoqué par le Propriétaire.' } },
      ],
    });
    await c.synchroniser();
    expect(c.etat.compte).toBeNull();
    expect(c.etat.message).toBe('Ce compte a été révoqué par le Propriétaire.');
    expect(c.etat.file).toHaveLength(1);
  });

  it.each<[string, Reponse, object]>([
    [
      'a conflict queues an entry',
      { status: 409, corps: { ok: false, conflit: true, current: fiche('a', 3) } },
      {
        ok: false,
        conflit: true,
        message: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
      },
    ],
    [
      'a refusal carries the host message',
      { status: 403, corps: { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' } },
      { ok: false, message: 'Rôle Lecteur : accès strictement en lecture seule.' },
    ],
    [
      'a refusal without message',
      { status: 400, corps: {} },
      { ok: false, message: "Action refusée par l'appareil maître." },
    ],
    [
      'a revocation ends the session',
      { status: 401, corps: {} },
      { ok: false, message: 'Session révoquée ou expirée.' },
    ],
  ])('sender: %s', async (_nom, reponse, issue) => {
    const { c } = await connecte({ '/api/wifi/mutate': [reponse] });
    expect(await c.envoyer({ type: 'upsert', table: T, record: fiche('a', 2), base_version: 2 })).toEqual(issue);
    expect(c.etat.file).toEqual([]);
  });

  it('keeping the local version forces it over the host version and cleans the queue of that record', async () => {
    local.setItem(
      CLE_FILE_ATTENTE,
      JSON.stringify([
        { op_uuid: 'op-1', type: 'upsert', table: T, record: fiche('a', 2), cree_le: 'c' },
        { op_uuid: 'op-2', type: 'upsert', table: T, record: fiche('b', 2), cree_le: 'c' },
      ]),
    );
    const { c, h } = await connecte({ '/api/wifi/mutate': [{ corps: { ok: true } }] });
    await c.resoudreConflit(
      { table: T, id: 'a', local: fiche('a', 4, { destination: 'Lomé' }), distant: fiche('a', 5), source: 'wifi' },
      'local',
    );
    const envoi = h.requetes.find((q) => q.chemin === '/api/wifi/mutate')!.corps!;
    expect(envoi).toMatchObject({
      type: 'upsert',
      table: T,
      record: fiche('a', 4, { destination: 'Lomé' }),
      base_version: 5,
      force: true,
    });
    expect(envoi.op_uuid).not.toBe('op-a');
    expect(c.etat.file.map((f) => f.op_uuid)).toEqual(['op-2']);
  });

  it('keeps the tables in memory when the snapshot has the same revision', async () => {
    const { c, h } = await connecte({});
    h.routes['/api/wifi/snapshot'] = [
      { corps: { ok: true, revision: 77, compte: COMPTE, structure: {}, tables: { [T]: [fiche('a')] } } },
    ];
    await c.rafraichir();
    const tables = c.etat.tables;
    await c.rafraichir();
    expect(c.etat.tables).toBe(tables);
  });

  it('reads an unreadable queue as empty and replaces a change with the same op_uuid', () => {
    expect(lireFileAttente(stockage({ [CLE_FILE_ATTENTE]: '{pas une liste' }))).toEqual([]);
    expect(lireFileAttente(stockage({ [CLE_FILE_ATTENTE]: '{"a":1}' }))).toEqual([]);
    const a: ChangementEnAttente = { op_uuid: 'x', type: 'delete', table: T, id: '1', cree_le: 'c' };
    const b: ChangementEnAttente = { op_uuid: 'y', type: 'delete', table: T, id: '2', cree_le: 'c' };
    expect(ajouterALaFile([a, b], { ...a, id: '3' })).toEqual([b, { ...a, id: '3' }]);
  });
});

describe('file hors ligne partagée par plusieurs comptes du même navigateur', () => {
  const COMPTE_B = { ...COMPTE, id: 'c2', identifiant: 'binta' };

  it('chaque changement part avec le jeton de son auteur ; ceux des autres attendent leur connexion', async () => {
    const local = stockage();
    const session = stockage();
    const h = hote({
      '/api/wifi/mutate': ['reseau'],
      '/api/wifi/snapshot': [snapshotOk()],
      '/api/wifi/logout': [{ corps: { ok: true } }],
    });
    const c = new SessionClientLan({
      detection: { estSecondaire: true, inviteParam: '' },
      api: new ApiClientLan(h.fetch),
      local,
      session,
      ajouterConflits: () => {},
      maintenantIso: () => '2026-05-01T10:00:00.000Z',
    });

    await c.ouvrir('jeton-a', lireCompteLan(COMPTE)!, {});
    await c.envoyer({ type: 'upsert', table: T, record: fiche('de-a'), base_version: 0 });
    expect(lireFileAttente(local).map((x) => x.compte_id)).toEqual(['c1']);
    await c.terminer('', false);

    // B logs in on the same browser: A's change is neither sent with B's token nor shown to B.
    h.routes['/api/wifi/mutate'] = [{ corps: { ok: true } }];
    h.routes['/api/wifi/snapshot'] = [{ corps: { ...snapshotOk().corps, compte: COMPTE_B } }];
    await c.ouvrir('jeton-b', lireCompteLan(COMPTE_B)!, {});
    await c.synchroniser();
    expect(h.requetes.filter((q) => q.chemin === '/api/wifi/mutate' && q.autorisation === 'Bearer jeton-b')).toEqual(
      [],
    );
    expect(c.etat.tables?.[T].map((f) => f.id)).toEqual(['a']);
    expect(c.etat.file.map((x) => x.record?.id)).toEqual(['de-a']);
    await c.terminer('', false);

    // A comes back: the change leaves with A's token, without the author field.
    h.routes['/api/wifi/snapshot'] = [snapshotOk()];
    await c.ouvrir('jeton-a2', lireCompteLan(COMPTE)!, {});
    await c.synchroniser();
    const envoi = h.requetes.filter((q) => q.chemin === '/api/wifi/mutate').at(-1)!;
    expect(envoi.autorisation).toBe('Bearer jeton-a2');
    expect(envoi.corps).not.toHaveProperty('compte_id');
    expect(c.etat.file).toEqual([]);
  });

  it('le snapshot reçu est typé à l’entrée : une valeur hostile ne reste pas dans les tables', async () => {
    const h = hote({
      '/api/wifi/snapshot': [snapshotOk({ [T]: [fiche('a', 1, { destination: { toString: 1 } }), 'pas une fiche'] })],
    });
    const c = new SessionClientLan({
      detection: { estSecondaire: true, inviteParam: '' },
      api: new ApiClientLan(h.fetch),
      local: stockage(),
      session: stockage(),
      ajouterConflits: () => {},
    });
    await c.ouvrir('jeton', lireCompteLan(COMPTE)!, {});
    expect(c.etat.tables?.[T]).toHaveLength(1);
    expect(c.etat.tables?.[T][0]).not.toHaveProperty('destination');
  });
});
