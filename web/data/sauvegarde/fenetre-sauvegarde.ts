// How the shell's back command reaches the backup dialog: it asks whether the
// dialog is open, then sends this window event, which the dialog answers by
// closing (unless it is busy deriving a key).

/** Window event asking the open backup dialog to close. */
export const EVT_FERMER_SAUVEGARDE = 'zephal-back-sauvegarde';

export const TEST_ID_MODALE_SAUVEGARDE = 'modal-sauvegarde';

export function sauvegardeOuverte(racine: ParentNode = document): boolean {
  return racine.querySelector(`[data-testid="${TEST_ID_MODALE_SAUVEGARDE}"]`) !== null;
}
