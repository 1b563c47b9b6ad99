// Checks of a record before it is saved, from the form and from the
// quick-creation dialog.
import { texteSur } from '../../core/catalogue/typage';
import { nombreOuZero } from '../../core/catalogue/valeurs';
import { validerDateStricte } from '../../core/dates/dates';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { cleOrigine, decimalesDevise, lireDecimal, lireMontantDevise } from '../../core/devises';

/** Missing, or blank after trimming (an empty choice included). */
export function valeurVide(valeur: unknown): boolean {
  return texteSur(valeur).trim() === '';
}

export const messageObligatoire = (champ: DefinitionChamp) => `Le champ « ${champ.libelle} » est obligatoire.`;
export const messageNegatif = (champ: DefinitionChamp) => `Le champ « ${champ.libelle} » ne peut pas être négatif.`;

/** ISO text of a valid "JJ/MM/AAAA" value, else null. */
function isoValide(valeur: unknown): string | null {
  if (valeurVide(valeur)) return null;
  const resultat = validerDateStricte(String(valeur));
  return resultat.valide ? (resultat.iso ?? null) : null;
}

/** The message when the field is the end of a date pair and comes before its start; else null. */
export function erreurOrdreDates(champ: DefinitionChamp, valeurs: ValeursFiche): string | null {
  if (!champ.pasAvant) return null;
  const fin = isoValide(valeurs[champ.cle]);
  const debut = isoValide(valeurs[champ.pasAvant.cle]);
  return fin !== null && debut !== null && fin < debut ? champ.pasAvant.message : null;
}

/** The form's check: at most one message per field, in definition order. */
export function validerFormulaire(
  module: Pick<DefinitionModule, 'champs'>,
  valeurs: ValeursFiche,
): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of module.champs) {
    const valeur = valeurs[champ.cle];
    const enDevise = champ.type === 'montant' ? lireMontantDevise(valeurs, champ.cle) : null;
    if (enDevise) {
      const erreur = erreurMontantEnDevise(champ, texteSur(valeurs[cleOrigine(champ.cle)]), enDevise.devise);
      if (erreur) erreurs[champ.cle] = erreur;
    } else if (champ.obligatoire && valeurVide(valeur)) {
      erreurs[champ.cle] = messageObligatoire(champ);
    } else if (champ.type === 'date' && !valeurVide(valeur)) {
      const resultat = validerDateStricte(texteSur(valeur));
      if (!resultat.valide) erreurs[champ.cle] = resultat.erreur;
      else {
        const ordre = erreurOrdreDates(champ, valeurs);
        if (ordre) erreurs[champ.cle] = ordre;
      }
    } else if (
      (champ.type === 'entier' || champ.type === 'montant') &&
      !valeurVide(valeur) &&
      nombreOuZero(valeur) < 0
    ) {
      erreurs[champ.cle] = messageNegatif(champ);
    }
  }
  return erreurs;
}

/** The quick-creation dialog's check: the first problem over every field of the target module, or null. */
export function validerCreationRapide(module: Pick<DefinitionModule, 'champs'>, valeurs: ValeursFiche): string | null {
  for (const champ of module.champs) {
    const valeur = valeurs[champ.cle];
    if (champ.obligatoire && valeurVide(valeur)) return messageObligatoire(champ);
    if (champ.type === 'date' && !valeurVide(valeur)) {
      const resultat = validerDateStricte(texteSur(valeur));
      if (!resultat.valide) return `${champ.libelle} : ${resultat.erreur}`;
      const ordre = erreurOrdreDates(champ, valeurs);
      if (ordre) return ordre;
    }
  }
  return null;
}

/**
 * The check of an amount given in another currency: present when required, a decimal number, not
 * negative, with no more decimals than the currency has. A missing rate is no error: the line is
 * saved and left out of converted totals until its rate is known.
 */
function erreurMontantEnDevise(champ: DefinitionChamp, texte: string, devise: string): string | null {
  if (texte.trim() === '') return champ.obligatoire ? messageObligatoire(champ) : null;
  const montant = lireDecimal(texte);
  if (!montant) return `Le champ « ${champ.libelle} » n'est pas un montant lisible (ex. 150,50).`;
  if (montant.mantisse < 0n) return messageNegatif(champ);
  const decimales = decimalesDevise(devise);
  if (montant.echelle > decimales && !/^0+$/.test(texte.replace(/[^\d,.]/g, '').split(/[,.]/)[1] ?? '')) {
    return decimales === 0
      ? `Le champ « ${champ.libelle} » : pas de décimales en ${devise}.`
      : `Le champ « ${champ.libelle} » : au plus ${decimales} décimales en ${devise}.`;
  }
  return null;
}
