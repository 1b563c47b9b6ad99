// First start of a device: the owner account, the organisation settings and the
// first journal entry, stored together so that a failure leaves nothing half done.
import { nouvelUuid } from '../core/crypto/aleatoire';
import { obtenirBaseLocale, CLES_PARAMETRES, maintenantIso, type BaseLocale } from '../core/db';
import type { Structure } from '../core/parametres/structure';
import { ACTIONS_JOURNAL, CIBLES_JOURNAL, ajouterJournal } from '../core/journal/journal';
import type { Compte } from '../core/compte';
import { genererSel, hacherSecret } from './hachage';

export const MESSAGE_PROPRIETAIRE_EXISTANT =
  'Cet appareil a déjà un compte Propriétaire : déverrouillez-le au lieu de recommencer l’initialisation.';

/** Thrown when an account exists: the first start happens once, whatever the screen that asked. */
export class ErreurProprietaireExistant extends Error {
  constructor() {
    super(MESSAGE_PROPRIETAIRE_EXISTANT);
  }
}

export async function initialiserProprietaire(
  identifiant: string,
  pin: string,
  structure: Structure,
  base: BaseLocale = obtenirBaseLocale(),
): Promise<Compte> {
  const sel_hex = genererSel();
  // Hashed before the transaction: IndexedDB commits a transaction that waits on anything else.
  const pin_hash_hex = await hacherSecret(pin, sel_hex);
  const compte: Compte = {
    id: nouvelUuid(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: structure.signataireNom || identifiant,
    role: 'proprietaire',
    sel_hex,
    pin_hash_hex,
    actif: true,
    cree_le: maintenantIso(),
  };
  await base.transaction('rw', [base.comptes, base.parametres, base.journal], async () => {
    // Checked inside the write, so that two windows finishing the wizard together cannot both succeed.
    if ((await base.comptes.count()) > 0) throw new ErreurProprietaireExistant();
    await base.comptes.add({ ...compte });
    await base.parametres.put({ cle: CLES_PARAMETRES.STRUCTURE, valeur: structure });
    await ajouterJournal(
      base,
      identifiant,
      ACTIONS_JOURNAL.INITIALISATION,
      CIBLES_JOURNAL.APPAREIL_MAITRE,
      structure.nomOrganisme,
    );
  });
  return compte;
}
