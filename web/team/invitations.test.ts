import { describe, expect, it } from 'vitest';
import {
  ajouterInvitation,
  avecExpirationMs,
  creerInvitation,
  genererCodeInvitation,
  lienInvitation,
  messageInvitation,
  validerInvitation,
  verifierCodeInvitation,
  type Invitation,
} from './invitations';

const T0 = Date.parse('2026-03-02T13:50:00.000Z');
const COMPTE = { id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diop' };

function invitation(surcharge: Partial<Invitation> = {}): Invitation {
  return { ...creerInvitation(COMPTE, '+242 06 123', 'http://192.168.1.5:47820/', T0, '042917'), ...surcharge };
}

describe('genererCodeInvitation', () => {
  it.each([
    [[0, 0, 0, 0], '000000'],
    [[0, 0, 0, 7], '000007'],
    [[0xff, 0xff, 0xff, 0xff], '967295'], // 4294967295 mod 1e6: the top bit is not lost
    [[0x00, 0x0f, 0x42, 0x40], '000000'], // exactly 1,000,000
  ])('bytes %j give %s', (octets, attendu) => {
    expect(genererCodeInvitation(() => Uint8Array.from(octets))).toBe(attendu);
  });

  it('draws six digits from the secure source', () => {
    expect(genererCodeInvitation()).toMatch(/^\d{6}$/);
  });
});

describe('creerInvitation', () => {
  it('builds an active record valid 15 minutes, its link on the base without trailing slashes', () => {
    expect(invitation()).toEqual({
      code: '042917',
      collaborateur_id: 'c1',
      identifiant: 'awa',
      nom_complet: 'Awa Diop',
      telephone_whatsapp: '+242 06 123',
      lien_local: 'http://192.168.1.5:47820/rejoindre-equipe?invite=042917',
      cree_le: '2026-03-02T13:50:00.000Z',
      expire_le: '2026-03-02T14:05:00.000Z',
      expire_le_ms: T0 + 900_000,
      statut: 'active',
    });
    expect(Object.keys(invitation())).toEqual([
      'code',
      'collaborateur_id',
      'identifiant',
      'nom_complet',
      'telephone_whatsapp',
      'lien_local',
      'cree_le',
      'expire_le',
      'expire_le_ms',
      'statut',
    ]);
    expect(lienInvitation('http://h:1///', '000001')).toBe('http://h:1/rejoindre-equipe?invite=000001');
  });
});

describe('validerInvitation', () => {
  const fin = T0 + 900_000;
  it.each<[string, Partial<Invitation>, string, number, string | null]>([
    ['valid', {}, '042917', T0, null],
    ['typed code trimmed', {}, ' 042917 ', T0, null],
    ['still valid at the exact expiry', {}, '042917', fin, null],
    [
      'expired one millisecond later',
      {},
      '042917',
      fin + 1,
      'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
    ],
    ['wrong code', {}, '042918', T0, "Code d'invitation incorrect."],
    ['cancelled before anything', { statut: 'annulee' }, 'x', fin + 5, 'Cette invitation a été annulée.'],
    ['used before expiry and code', { statut: 'consommee' }, 'x', fin + 5, 'Cette invitation a déjà été utilisée.'],
  ])('%s', (_nom, surcharge, code, maintenant, raison) => {
    const resultat = validerInvitation(invitation(surcharge), code, maintenant);
    expect(resultat).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });
});

describe('verifierCodeInvitation', () => {
  it('marks every invitation with the code as used, once', () => {
    const autre = invitation({ code: '111111', identifiant: 'paul' });
    const liste = [invitation(), autre, invitation({ collaborateur_id: 'c9' })];
    const premiere = verifierCodeInvitation(liste, ' 042917 ', T0 + 60_000);
    expect(premiere.ok).toBe(true);
    if (!premiere.ok) return;
    expect(premiere.liste.map((i) => i.statut)).toEqual(['consommee', 'active', 'consommee']);
    expect(premiere.message).toBe(
      'Invitation 042917 vérifiée et validée pour Awa Diop (awa). Ce collaborateur peut se connecter.',
    );
    expect(verifierCodeInvitation(premiere.liste, '042917', T0)).toEqual({
      ok: false,
      message: 'Cette invitation a déjà été utilisée.',
    });
  });

  it.each([
    ['12345', "Saisissez le code d'invitation à 6 chiffres."],
    ['12a456', "Saisissez le code d'invitation à 6 chiffres."],
    ['999999', "Aucun code d'invitation correspondant trouvé sur cet appareil maître."],
  ])('refuses %s', (saisie, message) => {
    expect(verifierCodeInvitation([invitation()], saisie, T0)).toEqual({ ok: false, message });
  });

  it('leaves an expired invitation unchanged', () => {
    const liste = [invitation()];
    const resultat = verifierCodeInvitation(liste, '042917', T0 + 901_000);
    expect(resultat.ok).toBe(false);
    expect(liste[0].statut).toBe('active');
  });
});

describe('stored list', () => {
  it('keeps the 30 newest, newest first', () => {
    let liste: Invitation[] = [];
    for (let i = 0; i < 31; i++) liste = ajouterInvitation(liste, invitation({ code: String(i).padStart(6, '0') }));
    expect(liste).toHaveLength(30);
    expect(liste[0].code).toBe('000030');
    expect(liste.at(-1)?.code).toBe('000001');
  });

  it('fills expire_le_ms from expire_le when missing', () => {
    const { expire_le_ms: _retire, ...sans } = invitation();
    expect(avecExpirationMs(sans as Invitation).expire_le_ms).toBe(T0 + 900_000);
  });
});

describe('messageInvitation', () => {
  it('writes the eighteen lines with the local expiry time', () => {
    const inv = invitation();
    const heure = new Date(inv.expire_le_ms);
    const hhmm = `${String(heure.getHours()).padStart(2, '0')}:${String(heure.getMinutes()).padStart(2, '0')}`;
    const lignes = messageInvitation('ZEPHAL Trelmo Pro', inv, 'Bureau-5G', 'Marie Kaba').split('\n');
    expect(lignes).toHaveLength(18);
    expect(lignes).toEqual([
      "*ZEPHAL | Invitation à rejoindre l'équipe*",
      '',
      'Bonjour *Awa Diop*,',
      '',
      'Votre accès collaborateur à *ZEPHAL Trelmo Pro* est prêt.',
      '',
      "*1. Rejoignez le Wi-Fi de l'équipe*",
      "Connectez votre appareil à Bureau-5G. L'appareil maître doit être allumé et le partage local actif.",
      '',
      '*2. Ouvrez votre invitation*',
      'http://192.168.1.5:47820/rejoindre-equipe?invite=042917',
      "Code d'invitation : *042917*",
      `Valable jusqu'à *${hhmm}*, soit 15 minutes après sa génération.`,
      '',
      '*3. Connectez-vous à votre compte*',
      "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *awa*, votre mot de passe et votre PIN personnel à six chiffres.",
      '',
      'Si votre invitation a expiré, demandez-en une nouvelle à Marie Kaba.',
    ]);
  });

  it("names the team's network when the Wi-Fi name is empty", () => {
    expect(messageInvitation('X', invitation(), '  ', 'M').split('\n')[7]).toBe(
      "Connectez votre appareil à le réseau Wi-Fi de l'équipe. L'appareil maître doit être allumé et le partage local actif.",
    );
  });
});
