// Checks the journal away from the interface thread: reading tens of thousands of entries and
// hashing them would freeze the window for seconds. The worker opens the same database by its name.
import { BaseLocale } from '../db/base-locale';
import { verifierJournal } from './journal';
import type { DemandeVerification, ReponseVerification } from './verification-hors-interface';

self.onmessage = async (evenement: MessageEvent<DemandeVerification>) => {
  // Never writes: no outbox for the durable copy either.
  const base = new BaseLocale({ nom: evenement.data.nomBase, copieDurable: false });
  let reponse: ReponseVerification;
  try {
    reponse = { ok: true, resultat: await verifierJournal(base) };
  } catch {
    reponse = { ok: false };
  } finally {
    // An open connection would hold up a later upgrade or deletion of the database.
    base.close();
  }
  self.postMessage(reponse);
};
