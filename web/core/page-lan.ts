// The mark of a page served by the LAN host to a collaborator's browser: the
// host adds a meta element of this name to the entry page it serves.
export const NOM_MARQUEUR = 'zephal-wifi-host';

/** Whether this page carries the LAN host's mark (a collaborator's phone or computer). */
export function pageMarqueeParHoteLan(): boolean {
  return typeof document !== 'undefined' && document.querySelector(`meta[name="${NOM_MARQUEUR}"]`) !== null;
}
