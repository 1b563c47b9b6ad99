import { afterEach, describe, expect, it, vi } from 'vitest';
import { base64DepuisOctets, base64DepuisTexte, octetsDepuisBase64 } from './base64';
import { enregistrerFichier, nomDossierApplication, partagerFichier } from './livraison';
import { lienWhatsApp, MESSAGE_WHATSAPP_ECHEC, ouvrirWhatsApp } from './whatsapp';

const globale = globalThis as Record<string, unknown>;

afterEach(() => {
  delete globale.window;
  delete globale.document;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function hote(invoke: (commande: string, args: Record<string, unknown>) => Promise<unknown>, fenetreOuverte = true) {
  const appels: [string, Record<string, unknown>][] = [];
  const ouvertures: unknown[][] = [];
  globale.window = {
    __ZEPHAL_HOST__: {
      invoke: (c: string, a: Record<string, unknown>) => {
        appels.push([c, a]);
        return invoke(c, a);
      },
    },
    open: (...args: unknown[]) => {
      ouvertures.push(args);
      return fenetreOuverte ? {} : null;
    },
  };
  return { appels, ouvertures };
}

describe('nom du dossier et Base64', () => {
  it.each([
    ['ZEPHAL Trelmo Pro', 'ZEPHAL Trelmo Pro'],
    ['  Élan Été / Pro!  ', 'Elan Ete  Pro'],
    ['', 'ZEPHAL'],
    ['???', 'ZEPHAL'],
  ])('%j → %j', (nom, attendu) => {
    expect(nomDossierApplication(nom)).toBe(attendu);
  });

  it('UTF-8 puis Base64 standard, en tranches, sans perte', () => {
    expect(base64DepuisTexte('été;€')).toBe(Buffer.from('été;€', 'utf8').toString('base64'));
    const gros = new Uint8Array(100_000).map((_, i) => (i * 7) % 256);
    const b64 = base64DepuisOctets(gros);
    expect(b64).toBe(Buffer.from(gros).toString('base64'));
    expect(octetsDepuisBase64(b64)).toEqual(gros);
  });
});

describe('enregistrement', () => {
  it('avec l’hôte : arguments de la commande et message du chemin', async () => {
    const { appels } = hote(async () => '/tmp/h/Documents/ZEPHAL Trelmo Pro/a.csv');
    expect(await enregistrerFichier('a.csv', 'text/csv;charset=utf-8', 'QUJD', true)).toEqual({
      ok: true,
      chemin: '/tmp/h/Documents/ZEPHAL Trelmo Pro/a.csv',
      message: 'Fichier enregistré dans : /tmp/h/Documents/ZEPHAL Trelmo Pro/a.csv',
    });
    expect(appels).toEqual([
      [
        'enregistrer_fichier_local',
        { dossierApp: 'ZEPHAL Trelmo Pro', nomFichier: 'a.csv', contenuBase64: 'QUJD', ouvrirApres: true },
      ],
    ]);
    expect(await partagerFichier('a.csv', 'text/csv', 'QUJD')).toEqual({
      ok: true,
      message: 'Fichier prêt à partager : /tmp/h/Documents/ZEPHAL Trelmo Pro/a.csv',
    });
    expect(appels[1][1].ouvrirApres).toBe(false);
  });

  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120', "Échec d'enregistrement Windows : "],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605', "Échec d'enregistrement : "],
  ])('échec de l’hôte (%s) : message d’échec, aucun téléchargement', async (userAgent, prefixe) => {
    vi.stubGlobal('navigator', { userAgent });
    hote(async () => {
      throw new Error('Écriture fichier impossible : disque plein');
    });
    const creer = vi.fn();
    globale.document = { createElement: creer };
    expect(await enregistrerFichier('a.pdf', 'application/pdf', 'QUJD')).toEqual({
      ok: false,
      message: `${prefixe}Écriture fichier impossible : disque plein`,
    });
    expect(creer).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });

  it('sans hôte : lien de téléchargement au nom exact, URL libérée après 1,5 s', async () => {
    vi.useFakeTimers();
    const lien = {
      click: vi.fn(),
      remove: vi.fn(),
      style: {} as Record<string, string>,
      href: '',
      download: '',
      rel: '',
    };
    globale.document = { createElement: () => lien, body: { appendChild: vi.fn() } };
    const creer = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:x');
    const liberer = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const r = await enregistrerFichier('module1-01-12-2026.csv', 'text/csv;charset=utf-8', base64DepuisTexte('a;b'));
    expect(r).toEqual({
      ok: true,
      chemin: 'module1-01-12-2026.csv',
      message: 'Fichier « module1-01-12-2026.csv » téléchargé.',
    });
    expect(lien.download).toBe('module1-01-12-2026.csv');
    expect(lien.click).toHaveBeenCalled();
    expect(lien.remove).toHaveBeenCalled();
    const blob = creer.mock.calls[0][0] as Blob;
    expect(blob.type).toBe('text/csv;charset=utf-8');
    expect(await blob.text()).toBe('a;b');
    vi.advanceTimersByTime(1_499);
    expect(liberer).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(liberer).toHaveBeenCalledWith('blob:x');
  });

  it('sans hôte, erreur du navigateur : « Échec du téléchargement »', async () => {
    globale.document = {
      createElement: () => {
        throw new Error('bloqué');
      },
    };
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:x');
    expect(await enregistrerFichier('a.pdf', 'application/pdf', 'QUJD')).toEqual({
      ok: false,
      message: 'Échec du téléchargement : bloqué',
    });
  });
});

describe('WhatsApp', () => {
  it.each([
    ['+242 06 123 45 67', 'https://wa.me/242061234567?text=x'],
    // No number given: no recipient at all, the user picks the contact in WhatsApp.
    ['pas de chiffres', 'https://wa.me/?text=x'],
    ['', 'https://wa.me/?text=x'],
    [undefined, 'https://wa.me/?text=x'],
  ])('numéro %j', (numero, attendu) => {
    expect(lienWhatsApp('x', numero)).toBe(attendu);
  });

  it('le message arrive intact : é, &, #, sauts de ligne', () => {
    const message = "Été & co #1\nligne 2 (ok) l'été";
    const lien = lienWhatsApp(message, '1');
    expect(lien.slice(lien.indexOf('?'))).toBe(
      "?text=%C3%89t%C3%A9%20%26%20co%20%231%0Aligne%202%20(ok)%20l'%C3%A9t%C3%A9",
    );
    expect(new URL(lien).searchParams.get('text')).toBe(message);
  });

  it('hôte présent : la commande ouvre le lien, et son refus est un échec avec sa raison ; sans hôte : nouvelle fenêtre', async () => {
    const ok = hote(async () => null);
    const r = await ouvrirWhatsApp('Salut', '+242 01');
    expect(r).toEqual({
      ok: true,
      url: 'https://wa.me/24201?text=Salut',
      message: "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.",
    });
    expect(ok.appels).toEqual([['ouvrir_url_externe', { url: 'https://wa.me/24201?text=Salut' }]]);
    expect(ok.ouvertures).toEqual([]);
    // The web view would open nothing: the host's failure is the answer, with its reason.
    const refus = hote(async () => {
      throw new Error("Aucun navigateur n'a pu ouvrir le lien.");
    });
    expect((await ouvrirWhatsApp('Salut', '1')).message).toBe(
      "WhatsApp n'a pas pu être ouvert : Aucun navigateur n'a pu ouvrir le lien.",
    );
    expect(refus.ouvertures).toEqual([]);
  });

  it('échec : hôte qui refuse et fenêtre bloquée, ou hôte absent et fenêtre bloquée, donnent une erreur', async () => {
    hote(async () => {
      throw new Error('refusé');
    }, false);
    expect(await ouvrirWhatsApp('Salut')).toEqual({
      ok: false,
      url: 'https://wa.me/?text=Salut',
      message: "WhatsApp n'a pas pu être ouvert : refusé.",
    });
    const sansHote = hote(async () => null, false);
    delete (globale.window as Record<string, unknown>).__ZEPHAL_HOST__;
    expect(await ouvrirWhatsApp('Salut', '+242 01')).toMatchObject({ ok: false, message: MESSAGE_WHATSAPP_ECHEC });
    expect(sansHote.ouvertures).toEqual([['https://wa.me/24201?text=Salut', '_blank']]);
  });
});
