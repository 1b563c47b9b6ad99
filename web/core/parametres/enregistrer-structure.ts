// Stores the organisation settings with their journal entry.
import { obtenirBaseLocale, CLES_PARAMETRES, messageErreurBase, type BaseLocale } from '../db';
import { ACTIONS_JOURNAL, CIBLES_JOURNAL, ajouterJournal } from '../journal/journal';
import type { Structure } from './structure';
import type { ResultatOperation } from '../resultat';

export const MESSAGE_STRUCTURE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';

export async function enregistrerStructure(
  structure: Structure,
  utilisateur: string,
  message: string = MESSAGE_STRUCTURE_ENREGISTREE,
  base: BaseLocale = obtenirBaseLocale(),
): Promise<ResultatOperation> {
  try {
    await base.transaction('rw', [base.parametres, base.journal], async () => {
      await base.parametres.put({ cle: CLES_PARAMETRES.STRUCTURE, valeur: structure });
      await ajouterJournal(
        base,
        utilisateur,
        ACTIONS_JOURNAL.MAJ_PARAMETRES,
        CIBLES_JOURNAL.STRUCTURE,
        structure.nomOrganisme,
      );
    });
    // When LAN sharing runs, one exchange cycle publishes the new settings (LAN host control).
    return { ok: true, message };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}
