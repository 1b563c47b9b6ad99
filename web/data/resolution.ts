// Settling the first queued conflict: on a LAN client with an open session, a
// LAN conflict goes back to the host; otherwise the choice is stored here.
import { messageErreurBase, type BaseLocale } from '../core/db';
import type { FileConflits } from './conflits-file';
import { resoudreConflitLocal, type ChoixConflit } from './sync';
import type { EntreeConflit } from './sync-comparaison';

export interface ContexteResolution {
  base: BaseLocale;
  file: FileConflits;
  utilisateur: string;
  /** The LAN client's session, when the page is one and a session is open. */
  client: { resoudreConflit(entree: EntreeConflit, choix: ChoixConflit): Promise<void> } | null;
  /** The team screen's message line. */
  afficherMessage(message: string): void;
  recompter(): void;
}

export async function resoudreConflit(
  entree: EntreeConflit,
  choix: ChoixConflit,
  c: ContexteResolution,
): Promise<void> {
  if (entree.source === 'wifi' && c.client) {
    await c.client.resoudreConflit(entree, choix);
  } else {
    try {
      const r = await resoudreConflitLocal(c.base, entree, choix, c.utilisateur);
      c.recompter();
      c.afficherMessage(r.message);
    } catch (erreur) {
      // Nothing was written: the conflict stays first in the queue.
      c.afficherMessage(messageErreurBase(erreur));
      return;
    }
  }
  if (c.file.premier === entree) c.file.retirerPremier();
}
