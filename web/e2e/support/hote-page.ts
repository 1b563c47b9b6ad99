/**
 * Gives the pages of a browser context the desktop host's bridge, forwarded to a running host_stdio:
 *
 *   const hote = await demarrerHoteStdio();
 *   const contexte = await nouveauContexte(navigateur);
 *   await brancherHote(contexte, hote);      // window.__ZEPHAL_HOST__.invoke → the real command table
 *
 * A call resolves with the command's value or rejects with an Error carrying the host's French text,
 * as in the desktop window, and the host's events are raised in every page of the context as the
 * shells raise them (a `zephal-hote` window event). Files land under `${hote.maison}/Documents`.
 */
import type { BrowserContext } from 'playwright-core';
import type { HoteStdio } from './hote-stdio';

export async function brancherHote(contexte: BrowserContext, hote: HoteStdio): Promise<void> {
  hote.surEvenement((nom) => {
    for (const page of contexte.pages()) {
      void page
        .evaluate((n) => window.dispatchEvent(new CustomEvent('zephal-hote', { detail: n })), nom)
        .catch(() => {});
    }
  });
  await contexte.exposeFunction('__zephalHoteStdio', async (commande: string, args: unknown) => {
    try {
      return { ok: await hote.invoke(commande, args ?? null) };
    } catch (erreur) {
      return { erreur: erreur instanceof Error ? erreur.message : String(erreur) };
    }
  });
  await contexte.addInitScript(() => {
    type Reponse = { ok?: unknown; erreur?: string };
    const appeler = (commande: string, args: unknown) =>
      (window as unknown as { __zephalHoteStdio(c: string, a: unknown): Promise<Reponse> }).__zephalHoteStdio(
        commande,
        args,
      );
    (window as unknown as { __ZEPHAL_HOST__: unknown }).__ZEPHAL_HOST__ = {
      invoke: async (commande: string, args?: unknown) => {
        const reponse = await appeler(commande, args ?? null);
        if (reponse.erreur !== undefined) throw new Error(reponse.erreur);
        return reponse.ok;
      },
    };
  });
}
