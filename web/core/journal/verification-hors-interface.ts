// The journal check as the journal screen runs it: in a worker when the page can start one, else
// (or when the worker cannot read the database) on this thread.
import type { BaseLocale } from '../db/base-locale';
import { demanderAuWorker } from '../services/dans-worker';
import { verifierJournal } from './journal';
import type { ResultatVerification } from './journal-chaine';

export interface DemandeVerification {
  nomBase: string;
}

export type ReponseVerification = { ok: true; resultat: ResultatVerification } | { ok: false };

export async function verifierJournalHorsInterface(base: BaseLocale): Promise<ResultatVerification> {
  const reponse = await demanderAuWorker<DemandeVerification, ReponseVerification>(
    () => new Worker(new URL('./verification.worker.ts', import.meta.url), { type: 'module' }),
    { nomBase: base.name },
  );
  if (reponse?.ok) return reponse.resultat;
  return verifierJournal(base);
}
