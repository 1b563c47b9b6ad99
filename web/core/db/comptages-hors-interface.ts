// The home counts as the shell reads them: in a worker when the page can start one, else (or when
// the worker cannot read the database) on this thread.
import { demanderAuWorker } from '../services/dans-worker';
import { obtenirBaseLocale, type BaseLocale } from './base-locale';
import { compterFiches } from './comptages';

export interface DemandeComptage {
  nomBase: string;
}

export type ReponseComptage = { ok: true; comptages: Record<string, number> } | { ok: false };

export async function compterFichesHorsInterface(
  base: BaseLocale = obtenirBaseLocale(),
): Promise<Record<string, number>> {
  const reponse = await demanderAuWorker<DemandeComptage, ReponseComptage>(
    () => new Worker(new URL('./comptages.worker.ts', import.meta.url), { type: 'module' }),
    { nomBase: base.name },
  );
  if (reponse?.ok) return reponse.comptages;
  return compterFiches(base);
}
