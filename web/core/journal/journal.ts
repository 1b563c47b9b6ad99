// The audit journal: append-only, each entry chained by SHA-256 to the one
// before it in journal order (ascending `horodatage`, then `id`).
import type { BaseLocale } from '../db/base-locale';
import { empreinteSha256, empreinteSha256Synchrone } from '../crypto/empreinte';
import { nouvelUuid } from '../crypto/aleatoire';
import {
  horodatageSuivant,
  texteChaine,
  verifierChaine,
  GENESE_JOURNAL,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';

export { empreinteSha256 } from '../crypto/empreinte';
export { ACTIONS_JOURNAL, CIBLES_JOURNAL, UTILISATEUR_PAR_DEFAUT, UTILISATEUR_LAN_PAR_DEFAUT } from './journal-actions';
export type { ActionJournal } from './journal-actions';
export { GENESE_JOURNAL, texteChaine } from './journal-chaine';
export type { EntreeJournal, ResultatVerification } from './journal-chaine';

/** Number of entries the journal screen shows. */
export const ENTREES_AFFICHEES = 80;

/**
 * Appends one entry and returns it. Runs inside the caller's transaction when
 * that transaction includes `journal`, so that a change and its entry are
 * stored together or not at all; otherwise in a transaction of its own, so that
 * two appends never link to the same entry.
 *
 * The hash is computed synchronously: an IndexedDB transaction commits as soon
 * as it waits on anything but its own requests, such as `crypto.subtle`.
 */
export function ajouterJournal(
  base: BaseLocale,
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  return base.transaction('rw', base.journal, async () => {
    const derniere = await base.journal.orderBy('horodatage').last();
    const contenu = {
      hash_precedent: derniere?.hash_courant ?? GENESE_JOURNAL,
      horodatage: horodatageSuivant(new Date(), derniere?.horodatage),
      utilisateur: String(utilisateur),
      action: String(action),
      cible: String(cible),
      details: String(details),
    };
    const entree: EntreeJournal = {
      id: nouvelUuid(),
      ...contenu,
      hash_courant: empreinteSha256Synchrone(texteChaine(contenu)),
    };
    await base.journal.add(entree);
    return entree;
  });
}

/** Every entry in journal order (`horodatage`, ties in `id` order, as the index keeps them). */
export function lireJournalEnOrdre(base: BaseLocale): Promise<EntreeJournal[]> {
  return base.journal.orderBy('horodatage').toArray();
}

/** Checks the whole chain; reports the position of the first bad entry. */
export async function verifierJournal(base: BaseLocale): Promise<ResultatVerification> {
  return verifierChaine(await lireJournalEnOrdre(base), empreinteSha256);
}

/** The most recent entries, newest first. */
export function lireDernieresEntrees(base: BaseLocale, nombre: number = ENTREES_AFFICHEES): Promise<EntreeJournal[]> {
  return base.journal.orderBy('horodatage').reverse().limit(nombre).toArray();
}
