import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLES_META, type BaseLocale } from '../core/db';
import { structureEnUsage } from '../core/parametres/structure';
import type { Compte } from '../core/compte';
import { hacherSecret } from '../security/hachage';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { ControlePartage } from './hote/controle-partage';
import type { SessionLan } from './hote/commandes-lan';
import { indicatifWhatsApp, telephoneApresChangementPays } from './collaborateurs';
import { basculerActif, creerCollaborateur, lireInvitations, reinviter, verifierCode } from './operations-equipe';

let base: BaseLocale;
const PROPRIETAIRE = {
  id: 'p',
  identifiant: 'Marie',
  nom_affiche: 'Marie',
  nom_complet: 'Marie Kaba',
  role: 'proprietaire',
  sel_hex: '00',
  pin_hash_hex: 'x',
  actif: true,
  cree_le: 'c',
};
const saisie = {
  nomComplet: '  Awa Diop ',
  identifiant: ' Awa.Terrain ',
  motDePasse: 'initial1',
  pin: '123456',
  role: 'operateur',
  telephone: ' +242 06 11 ',
};
const journal = async () =>
  (await base.journal.orderBy('horodatage').toArray()).map((e) => [e.utilisateur, e.action, e.cible, e.details]);

beforeEach(async () => {
  base = nouvelleBaseDeTest();
  await base.comptes.add({ ...PROPRIETAIRE });
});
afterEach(() => base.close());

describe('collaborators and invitations', () => {
  it('creates the account with both secrets hashed with one salt, and its first invitation', async () => {
    const r = await creerCollaborateur(base, saisie, 'marie', 'http://192.168.1.5:47820');
    expect(r).toMatchObject({
      ok: true,
      message: expect.stringMatching(
        /^Collaborateur créé \(premier accès protégé\)\. Invitation \d{6} valable 15 minutes prête\.$/,
      ),
    });
    if (!r.ok) return;
    const compte = (await base.comptes.where('identifiant').equals('awa.terrain').first()) as unknown as Compte;
    expect(compte).toMatchObject({
      identifiant: 'awa.terrain',
      nom_affiche: 'awa.terrain',
      nom_complet: 'Awa Diop',
      role: 'operateur',
      actif: true,
      premier_acces: true,
      telephone_whatsapp: '+242 06 11',
    });
    expect(compte.pin_hash_hex).toBe(await hacherSecret('123456', compte.sel_hex));
    expect(compte.mot_de_passe_hash_hex).toBe(await hacherSecret('initial1', compte.sel_hex));
    expect(JSON.stringify(compte)).not.toContain('initial1');
    expect(r.invitation).toMatchObject({
      collaborateur_id: compte.id,
      identifiant: 'awa.terrain',
      telephone_whatsapp: '+242 06 11',
      statut: 'active',
    });
    expect(r.invitation?.lien_local).toBe(`http://192.168.1.5:47820/rejoindre-equipe?invite=${r.invitation?.code}`);
    expect(await lireInvitations(base)).toEqual([r.invitation]);
    expect(await journal()).toEqual([['marie', 'AJOUT_COLLABORATEUR', 'awa.terrain', 'operateur']]);
  });

  it.each([
    [
      'an identifier differing only by case from the owner',
      { identifiant: 'MARIE ' },
      'Cet identifiant existe déjà sur cet appareil.',
    ],
    [
      'a short password',
      { motDePasse: '12345' },
      "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
    ],
    [
      'a five-digit PIN',
      { pin: '12345' },
      "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
    ],
    [
      'a blank name',
      { nomComplet: '   ' },
      "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
    ],
  ])('refuses %s and writes nothing', async (_nom, surcharge, message) => {
    expect(await creerCollaborateur(base, { ...saisie, ...surcharge }, 'marie', 'http://h')).toEqual({
      ok: false,
      message,
    });
    expect(await base.comptes.count()).toBe(1);
    expect(await base.meta.get(CLES_META.INVITATIONS)).toBeUndefined();
    expect(await journal()).toEqual([]);
  });

  it('refuses a second collaborator whose identifier differs only by case', async () => {
    await creerCollaborateur(base, saisie, 'marie', 'http://h');
    expect(await creerCollaborateur(base, { ...saisie, identifiant: 'AWA.TERRAIN' }, 'marie', 'http://h')).toEqual({
      ok: false,
      message: 'Cet identifiant existe déjà sur cet appareil.',
    });
  });

  it("verifies a code once, in the invited collaborator's name, and invites again without a journal entry", async () => {
    const r = await creerCollaborateur(base, saisie, 'marie', 'http://h');
    if (!r.ok || !r.invitation) throw new Error('création');
    const compte = (await base.comptes.get(r.invitation.collaborateur_id)) as unknown as Compte;
    const encore = await reinviter(base, compte, 'http://h');
    expect(encore).toMatchObject({
      ok: true,
      message: `Nouvelle invitation 15 minutes générée pour Awa Diop : code ${encore.ok && encore.invitation?.code}.`,
    });
    expect((await lireInvitations(base)).map((i) => i.code)).toEqual([
      encore.ok && encore.invitation?.code,
      r.invitation.code,
    ]);

    const v = await verifierCode(base, r.invitation.code);
    expect(v).toEqual({
      ok: true,
      invitations: expect.any(Array),
      message: `Invitation ${r.invitation.code} vérifiée et validée pour Awa Diop (awa.terrain). Ce collaborateur peut se connecter.`,
    });
    expect(await verifierCode(base, r.invitation.code)).toEqual({
      ok: false,
      message: 'Cette invitation a déjà été utilisée.',
    });
    expect((await journal()).slice(1)).toEqual([['awa.terrain', 'INVITATION_VALIDEE', r.invitation.code, '15min_ok']]);
  });

  it('revokes and reactivates a collaborator, never the owner', async () => {
    const r = await creerCollaborateur(base, { ...saisie, role: 'gestionnaire' }, 'marie', 'http://h');
    if (!r.ok || !r.invitation) throw new Error('création');
    const compte = (await base.comptes.get(r.invitation.collaborateur_id)) as unknown as Compte;
    expect(await basculerActif(base, PROPRIETAIRE as Compte, 'marie')).toBeNull();
    expect((await basculerActif(base, compte, 'marie'))?.message).toBe('Accès de awa.terrain révoqué immédiatement.');
    expect((await basculerActif(base, compte, 'marie'))?.message).toBe('Compte awa.terrain réactivé.');
    expect((await journal()).slice(1).map((e) => [e[1], e[3]])).toEqual([
      ['REVOCATION_COLLAB', 'gestionnaire'],
      ['REACTIVATION_COLLAB', 'gestionnaire'],
    ]);
    expect(await lireInvitations(base)).toEqual([r.invitation]); // invitations stay as they are
  });

  it.each([
    [undefined, '+242 '],
    [{ paysCode: 'SN' }, '+221 '],
    [{ nomOrganisme: 'x' }, '+242 '],
  ])('WhatsApp prefix for stored settings %j', (stockee, prefixe) => {
    expect(indicatifWhatsApp(stockee)).toBe(prefixe);
  });

  it.each([
    ['+242 ', '+237 ', '+237 '],
    ['', '+237 ', '+237 '],
    ['+24', '+237 ', '+237 '],
    ['+242 06 480 20 26', '+237 ', '+242 06 480 20 26'],
  ])('the phone field %j after the country changed to %j', (saisie, indicatif, attendu) => {
    expect(telephoneApresChangementPays(saisie, indicatif)).toBe(attendu);
  });
});

describe('LAN sharing control', () => {
  type Appel = { commande: string; arguments: Record<string, unknown> };
  let appels: Appel[];
  let controle: ControlePartage;
  let minuteurs: Array<() => void>;
  const SESSION: SessionLan = {
    token: 'a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90',
    compte_id: 'c1',
    identifiant: 'awa',
    nom_complet: 'Awa',
    role: 'operateur',
    device_label: 'iPhone / iPad',
    cree_le_ms: 1,
    derniere_activite_ms: 2,
    expire_le_ms: 3,
    revoquee: false,
  };
  const statut = {
    actif: true,
    ip: '192.168.1.5',
    port: 47820,
    url_base: 'http://192.168.1.5:47820',
    sessions: [SESSION],
    revision: 1,
  };

  function installerPont(reponses: Record<string, unknown>) {
    (globalThis as { window?: unknown }).window = {
      __ZEPHAL_HOST__: {
        invoke: async (commande: string, args: Record<string, unknown>) => {
          appels.push({ commande, arguments: args });
          const r = reponses[commande];
          if (r instanceof Error) throw r;
          return r;
        },
      },
    };
  }

  beforeEach(() => {
    appels = [];
    minuteurs = [];
    controle = new ControlePartage({
      base,
      pont: () => (globalThis as { window?: { __ZEPHAL_HOST__?: unknown } }).window?.__ZEPHAL_HOST__ !== undefined,
      origine: 'http://127.0.0.1:5173',
      utilisateur: () => 'marie',
      structure: () => structureEnUsage(undefined),
      surComptes: () => {},
      surFiches: () => {},
      minuterie: { setInterval: (f) => minuteurs.push(f), clearInterval: () => minuteurs.splice(0) },
    });
  });
  afterEach(() => {
    controle.arreter();
    delete (globalThis as { window?: unknown }).window;
  });

  it('explains that sharing needs the desktop application in a browser preview', async () => {
    await controle.basculer();
    expect(controle.etat.message).toMatch(/^Le serveur Wi-Fi local intégré s'exécute nativement/);
    expect(controle.adresseBase()).toBe('http://127.0.0.1:5173');
  });

  it('starts with a snapshot, rebuilds the current link on the host address, journals, then stops', async () => {
    const reponses: Record<string, unknown> = {
      demarrer_serveur_wifi: JSON.stringify(statut),
      arreter_serveur_wifi: null,
      tirer_mutations_wifi: JSON.stringify({
        mutations: [],
        comptes_maj: null,
        invitations_maj: null,
        sessions: [],
        revision: 1,
      }),
      maj_snapshot_wifi: JSON.stringify({ ok: true, revision: 2 }),
    };
    installerPont(reponses);
    await base.tableModule('voyages_projets').bulkPut([
      {
        id: 'v',
        op_uuid: 'o',
        cree_le: '',
        modifie_le: '',
        version_enregistrement: 1,
        est_exemple: false,
        est_formation: false,
      },
      {
        id: 'f',
        op_uuid: 'o',
        cree_le: '',
        modifie_le: '',
        version_enregistrement: 1,
        est_exemple: false,
        est_formation: true,
      },
    ]);
    const r = await creerCollaborateur(base, saisie, 'marie', controle.adresseBase());
    if (!r.ok) throw new Error('création');
    controle.prendreInvitations(r.invitations, r.invitation);

    await controle.basculer();
    expect(appels[0].commande).toBe('demarrer_serveur_wifi');
    expect(appels[0].arguments.port).toBe(47820);
    const snapshot = JSON.parse(String(appels[0].arguments.snapshotJson));
    expect(Object.keys(snapshot)).toEqual([
      'app_nom',
      'app_version',
      'identifiant_paquet',
      'structure',
      'comptes',
      'invitations',
      'tables',
      'tombstones',
    ]);
    expect(snapshot).toMatchObject({
      app_nom: 'ZEPHAL Trelmo Pro',
      app_version: '1.0.1',
      identifiant_paquet: 'com.zephal.trelmo',
    });
    expect(snapshot.tables.voyages_projets.map((f: { id: string }) => f.id)).toEqual(['v']);
    expect(snapshot.comptes).toHaveLength(2);
    expect(snapshot.invitations[0].expire_le_ms).toBeGreaterThan(0);

    expect(controle.etat.message).toBe(
      "Partage Wi-Fi local actif sur http://192.168.1.5:47820. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.",
    );
    expect(controle.etat.invitationCourante?.lien_local).toBe(
      `http://192.168.1.5:47820/rejoindre-equipe?invite=${r.invitation?.code}`,
    );
    expect((await lireInvitations(base))[0].lien_local).toBe(
      `http://127.0.0.1:5173/rejoindre-equipe?invite=${r.invitation?.code}`,
    );
    expect(minuteurs).toHaveLength(1);

    // The first cycles: nothing new since the start, so no publication.
    expect(await controle.cycle()).toBe('inchange');
    expect(appels.map((a) => a.commande)).toEqual(['demarrer_serveur_wifi', 'tirer_mutations_wifi']);
    expect(controle.etat.statut.rejoindre_refuse_ms).toBe(0);
    // The host refuses join codes for a while: the owner's screen is told so.
    reponses.tirer_mutations_wifi = JSON.stringify({
      mutations: [],
      comptes_maj: null,
      invitations_maj: null,
      revision: 1,
      rejoindre_refuse_ms: 1_800_000,
    });
    await controle.cycle();
    expect(controle.etat.statut.rejoindre_refuse_ms).toBe(1_800_000);

    await controle.basculer();
    expect(controle.etat.statut.actif).toBe(false);
    expect(minuteurs).toHaveLength(0);
    expect(await controle.cycle()).toBe('inactif');
    expect(controle.etat.message).toBe(
      'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
    );
    expect((await journal()).slice(1).map((e) => [e[1], e[2], e[3]])).toEqual([
      ['DEMARRAGE_WIFI_LOCAL', 'http://192.168.1.5:47820', 'actif'],
      ['ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'],
    ]);
  });

  it('reports a failed start with the host text and stays stopped', async () => {
    installerPont({ demarrer_serveur_wifi: new Error("Impossible d'ouvrir le port Wi-Fi local : refusé") });
    await controle.basculer();
    expect(controle.etat.message).toBe(
      "Impossible de basculer le serveur Wi-Fi local : Impossible d'ouvrir le port Wi-Fi local : refusé",
    );
    expect(controle.etat.statut.actif).toBe(false);
  });

  it("pulls at once when the host says a collaborator's change waits, and stops listening with sharing", async () => {
    const reveils = new Set<() => void>();
    const pousse = new ControlePartage({
      base,
      pont: () => true,
      origine: 'http://127.0.0.1:5173',
      utilisateur: () => 'marie',
      structure: () => structureEnUsage(undefined),
      surComptes: () => {},
      surFiches: () => {},
      minuterie: { setInterval: (f) => minuteurs.push(f), clearInterval: () => minuteurs.splice(0) },
      ecouterReveil: (rappel) => {
        reveils.add(rappel);
        return () => reveils.delete(rappel);
      },
    });
    const tirage = JSON.stringify({ mutations: [], comptes_maj: null, invitations_maj: null, revision: 1 });
    installerPont({
      demarrer_serveur_wifi: JSON.stringify(statut),
      tirer_mutations_wifi: tirage,
      arreter_serveur_wifi: null,
    });
    const tirages = () => appels.filter((a) => a.commande === 'tirer_mutations_wifi').length;
    try {
      expect(reveils.size).toBe(0);
      await pousse.basculer();
      expect(reveils.size).toBe(1);
      // No timer tick: the wake-up alone runs the cycle.
      for (const r of reveils) r();
      await vi.waitFor(() => expect(tirages()).toBe(1));
      await pousse.basculer();
      expect(reveils.size).toBe(0);
    } finally {
      pousse.arreter();
    }
    expect(tirages()).toBe(1);
  });

  it('disconnects one device by its session hash and journals the first ten characters', async () => {
    installerPont({ etat_serveur_wifi: JSON.stringify(statut), revoquer_session_wifi: null });
    await controle.demarrer();
    expect(controle.etat.statut.sessions).toHaveLength(1);
    await controle.revoquerAppareil(SESSION);
    expect(appels.at(-1)).toEqual({ commande: 'revoquer_session_wifi', arguments: { token: SESSION.token } });
    expect(controle.etat.statut.sessions).toEqual([]);
    expect(controle.etat.message).toBe('Appareil « awa (iPhone / iPad) » déconnecté et révoqué immédiatement.');
    expect((await journal()).at(-1)).toEqual([
      'marie',
      'REVOCATION_APPAREIL_WIFI',
      'awa (iPhone / iPad)',
      'a1b2c3d4e5',
    ]);
  });
});
