// Window events shared by the shell, the module screen and the date field.

/** Asks the shell to perform the back command. */
export const EVT_RETOUR = 'zephal-back';
/** Cancelable: the open module screen closes its innermost layer and cancels the event. */
export const EVT_RETOUR_MODULE = 'zephal-back-module';
/** A drawer of the shell opened: the module screen closes its tools panel. */
export const EVT_TIROIR_OUVERT = 'zephal-tiroir-ouvert';
/** The module screen's tools panel opened: the shell closes its drawers. */
export const EVT_OUTILS_OUVERTS = 'zephal-outils-ouverts';
/** Every date field closes its open calendar popover. */
export { EVENEMENT_FERMER_CALENDRIER as EVT_RETOUR_CALENDRIER } from '../dates/calendrier';

/** The single back command, for every "Retour" button of the application. */
export function retour(): void {
  window.dispatchEvent(new Event(EVT_RETOUR));
}

/** Sends the module's back event; true when the module screen handled it. */
export function envoyerRetourModule(): boolean {
  const evenement = new Event(EVT_RETOUR_MODULE, { cancelable: true });
  window.dispatchEvent(evenement);
  return evenement.defaultPrevented;
}
