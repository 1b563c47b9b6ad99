// WhatsApp messages: the click-to-chat link and its opening through the host or
// a new window. Used by the documents, the team's invitations and the deadlines.
import { hotePresent, invoquerHote } from '../hote';

/** WhatsApp's public click-to-chat address; the host opens nothing else. */
export const ADRESSE_WHATSAPP = 'https://wa.me/';

export const MESSAGE_WHATSAPP_OUVERT = "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";
export const MESSAGE_WHATSAPP_ECHEC =
  "WhatsApp n'a pas pu être ouvert : vérifiez qu'un navigateur est installé et que les fenêtres ne sont pas bloquées, puis réessayez.";

/**
 * The link with the number's digits, or without recipient when there are none: WhatsApp then lets the
 * user pick the contact. No number is ever filled in that the user or the organisation did not give.
 */
export function lienWhatsApp(message: string, numero?: string): string {
  const chiffres = (numero ?? '').replace(/\D/g, '');
  return `${ADRESSE_WHATSAPP}${chiffres}?text=${encodeURIComponent(message)}`;
}

export type IssueWhatsApp = { ok: true; url: string; message: string } | { ok: false; url: string; message: string };

/** The failure told to the user: the host's reason when it gave one, and the message copied when it could be. */
export const messageEchecWhatsApp = (raison: string, copie: boolean) =>
  `WhatsApp n'a pas pu être ouvert${raison ? ` : ${raison.replace(/[.\s]+$/, '')}` : ''}.` +
  (copie ? ' Le message a été copié : collez-le dans WhatsApp.' : '');

/** Puts the message on the clipboard, so that a failed opening still lets the user send it by hand. */
async function copierMessage(message: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(message);
    return true;
  } catch {
    return false;
  }
}

/**
 * Opens WhatsApp with the message. Where the host is present its answer decides: it opens the link in
 * the default browser or says why it could not (a window of the web view would open nothing). Without
 * the host a new window does, opened with an opener that is cut at once, so that a refused window
 * (null) is seen and reported instead of a success. On failure the message is copied to the clipboard.
 */
export async function ouvrirWhatsApp(message: string, numero?: string): Promise<IssueWhatsApp> {
  const url = lienWhatsApp(message, numero);
  let raison = '';
  if (hotePresent()) {
    const r = await invoquerHote('ouvrir_url_externe', { url }).catch(() => ({ ok: false as const, erreur: '' }));
    if (r.ok) return { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
    raison = r.erreur;
  } else {
    try {
      const fenetre = window.open(url, '_blank');
      if (fenetre) {
        fenetre.opener = null;
        return { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
      }
    } catch {
      // Reported below.
    }
  }
  const copie = await copierMessage(message);
  return { ok: false, url, message: raison || copie ? messageEchecWhatsApp(raison, copie) : MESSAGE_WHATSAPP_ECHEC };
}
