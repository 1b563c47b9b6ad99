// Counts the records away from the interface thread: with years of data, reading every record of
// the five tables takes seconds. The worker opens the same database by its name and never writes.
import { BaseLocale } from './base-locale';
import { compterFiches } from './comptages';
import type { DemandeComptage, ReponseComptage } from './comptages-hors-interface';

self.onmessage = async (evenement: MessageEvent<DemandeComptage>) => {
  const base = new BaseLocale({ nom: evenement.data.nomBase, copieDurable: false });
  let reponse: ReponseComptage;
  try {
    reponse = { ok: true, comptages: await compterFiches(base) };
  } catch {
    reponse = { ok: false };
  } finally {
    // An open connection would hold up a later upgrade or deletion of the database.
    base.close();
  }
  self.postMessage(reponse);
};
