// WhatsApp messages: the click-to-chat link, its opening through the host or a
// new window, and the summary of a record.
import { texteSur } from '../core/catalogue/typage';
import { hotePresent, invoquerHote } from '../core/hote';
import type { Structure } from '../core/parametres/structure';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { estChampMontant, estVide, texteValeur } from './valeurs-document';

/** The product's default contact (digits, international format), used when no number is given. */
export const NUMERO_CONTACT_PAR_DEFAUT = '242064000000';

/** WhatsApp's public click-to-chat address; the host opens nothing else. */
export const ADRESSE_WHATSAPP = 'https://wa.me/';

export const MESSAGE_WHATSAPP_OUVERT = 'WhatsApp s\'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.';
export const MESSAGE_RECAPITULATIF_ENVOYE = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

/** The number's digits (the default contact when it has none) and the message percent-encoded as UTF-8. */
export function lienWhatsApp(message: string, numero: string = NUMERO_CONTACT_PAR_DEFAUT): string {
  const chiffres = (numero ?? '').replace(/\D/g, '');
  return `${ADRESSE_WHATSAPP}${chiffres === '' ? NUMERO_CONTACT_PAR_DEFAUT : chiffres}?text=${encodeURIComponent(message)}`;
}

/**
 * Opens WhatsApp with the message. The host opens it in the default browser; without the host, or
 * when it refuses, a new window does. Always ok: a blocked pop-up cannot be detected reliably.
 */
export async function ouvrirWhatsApp(
  message: string,
  numero: string = NUMERO_CONTACT_PAR_DEFAUT,
): Promise<{ ok: true; url: string; message: string }> {
  const url = lienWhatsApp(message, numero);
  const parHote = hotePresent() && (await invoquerHote('ouvrir_url_externe', { url })).ok;
  if (!parHote) {
    try {
      window.open(url, '_blank', 'noopener,noreferrer');
    } catch {
      // A refused window changes nothing for the caller.
    }
  }
  return { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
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
