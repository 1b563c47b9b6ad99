// The WhatsApp summary of a record: the organisation, the module's object, then
// every field that holds a value.
import { texteSur } from '../core/catalogue/typage';
import type { Structure } from '../core/parametres/structure';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { ficheSansTaux } from '../core/devises/affichage';
import { estChampMontant, estVide, texteValeur } from './valeurs-document';

export const MESSAGE_RECAPITULATIF_ENVOYE = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

/** "*{organisation} — {object}*", then "- {label} : {value}" for every field that holds a value. */
export function recapitulatifWhatsApp(module: DefinitionModule, structure: Structure, fiche: ValeursFiche): string {
  const lignes = [`*${structure.nomOrganisme} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    const valeur = fiche[champ.cle];
    if (estVide(valeur) && !(estChampMontant(champ) && ficheSansTaux(fiche))) continue;
    lignes.push(
      `- ${champ.libelle} : ${estChampMontant(champ) ? texteValeur(champ, valeur, structure.devise, fiche) : texteSur(valeur)}`,
    );
  }
  return lignes.join('\n');
}
