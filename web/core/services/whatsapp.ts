// WhatsApp messages: the click-to-chat link, its opening through the host or a
// new window, and the summary of a record.
import { texteSur } from '../core/catalogue/typage';
import { hotePresent, invoquerHote } from '../core/hote';
import type { Structure } from '../core/parametres/structure';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { estChampMontant, estVide, texteValeur } from './valeurs-document';

/** WhatsApp's public click-to-chat address; the host opens nothing else. */
export const ADRESSE_WHATSAPP = 'https://wa.me/';

export const MESSAGE_WHATSAPP_OUVERT = 'WhatsApp s\'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.';
export const MESSAGE_RECAPITULATIF_ENVOYE = 'WhatsApp ouvert avec le récapitulatif de la fiche.';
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

/**
 * Opens WhatsApp with the message. The host opens it in the default browser; without the host, or
 * when it refuses, a new window does. The window is opened with an opener that is cut at once, so that
 * a refused window (null) is seen and reported instead of a success.
 */
export async function ouvrirWhatsApp(message: string, numero?: string): Promise<IssueWhatsApp> {
  const url = lienWhatsApp(message, numero);
  let ouvert = false;
  try {
    ouvert = hotePresent() && (await invoquerHote('ouvrir_url_externe', { url })).ok;
  } catch {
    ouvert = false;
  }
  if (!ouvert) {
    try {
      const fenetre = window.open(url, '_blank');
      if (fenetre) {
        fenetre.opener = null;
        ouvert = true;
      }
    } catch {
      ouvert = false;
    }
  }
  return ouvert ? { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT } : { ok: false, url, message: MESSAGE_WHATSAPP_ECHEC };
}

/** "*{organisation} — {object}*", then "- {label} : {value}" for every field that holds a value. */
export function recapitulatifWhatsApp(module: DefinitionModule, structure: Structure, fiche: ValeursFiche): string {
  const lignes = [`*${structure.nomOrganisme} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    const valeur = fiche[champ.cle];
    if (estVide(valeur)) continue;
    lignes.push(`- ${champ.libelle} : ${estChampMontant(champ) ? texteValeur(champ, valeur, structure.devise) : texteSur(valeur)}`);
  }
  return lignes.join('\n');
}
