import { afterEach, describe, expect, it } from 'vitest';
import { ecouterHote, EVENEMENTS_HOTE, hotePresent, invoquerHote } from './hote';

const globale = globalThis as { window?: unknown };

afterEach(() => {
  delete globale.window;
});

describe('pont vers l’hôte', () => {
  it('sans pont : absent, et l’appel rend une erreur sans lever', async () => {
    expect(hotePresent()).toBe(false);
    globale.window = { __ZEPHAL_HOST__: { invoke: 'pas une fonction' } };
    expect(hotePresent()).toBe(false);
    const r = await invoquerHote('ouvrir_url_externe', { url: 'https://wa.me/1' });
    expect(r.ok).toBe(false);
  });

  it('transmet nom et arguments, rend la valeur ou le texte du rejet', async () => {
    const appels: unknown[] = [];
    globale.window = {
      __ZEPHAL_HOST__: {
        invoke: async (commande: string, args: Record<string, unknown>) => {
          appels.push([commande, args]);
          if (args.nomFichier === 'mauvais') throw new Error('Caractère base64 invalide');
          return '/home/x/Documents/ZEPHAL Trelmo Pro/a.pdf';
        },
      },
    };
    expect(hotePresent()).toBe(true);
    const args = { dossierApp: 'ZEPHAL Trelmo Pro', nomFichier: 'a.pdf', contenuBase64: 'QUJD', ouvrirApres: false };
    expect(await invoquerHote('enregistrer_fichier_local', args)).toEqual({
      ok: true,
      valeur: '/home/x/Documents/ZEPHAL Trelmo Pro/a.pdf',
    });
    expect(appels[0]).toEqual(['enregistrer_fichier_local', args]);
    expect(await invoquerHote('enregistrer_fichier_local', { ...args, nomFichier: 'mauvais' })).toEqual({
      ok: false,
      erreur: 'Caractère base64 invalide',
    });
  });
});

describe('événements de l’hôte', () => {
  it('appelle le rappel pour son seul événement, jusqu’au désabonnement', () => {
    const fenetre = new EventTarget();
    globale.window = fenetre;
    let reveils = 0;
    const arreter = ecouterHote(EVENEMENTS_HOTE.mutationsWifi, () => reveils++);
    const signaler = (nom: unknown) => fenetre.dispatchEvent(new CustomEvent('zephal-hote', { detail: nom }));
    signaler('mutations_wifi');
    signaler('autre');
    signaler(undefined);
    expect(reveils).toBe(1);
    arreter();
    signaler('mutations_wifi');
    expect(reveils).toBe(1);
  });

  it('sans fenêtre qui écoute : rien, sans lever', () => {
    globale.window = {};
    expect(() => ecouterHote(EVENEMENTS_HOTE.mutationsWifi, () => {})()).not.toThrow();
  });
});
