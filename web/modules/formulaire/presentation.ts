// How a field presents itself in the record form, the record view and the date
// field: short label, placeholder, hint, tooltip, estimated width and whether it
// may take half a row on a phone.
import type { DefinitionChamp } from '../../core/catalogue/types';

export interface PresentationChamp {
  labelComplet: string;
  /** Short label, followed by " ({devise})" for an amount field. */
  label: string;
  placeholder: string;
  hint: string;
  tooltip: string;
  /** Estimated width of the label (plus " *" when required), in em. */
  largeurEmEstimee: number;
  compatibleDemiColonne: boolean;
}

type ChampPresente = Pick<
  DefinitionChamp,
  'cle' | 'libelle' | 'type' | 'obligatoire' | 'court' | 'options' | 'reference'
>;

const LONGUEUR_MAX_LABEL = 22;
const LONGUEUR_MIN_AVANT_ARRET = 6;
const LONGUEUR_MIN_COUPE = 5;
const MOTS_VIDES_FINAUX = new Set(['de', 'du', 'des', 'la', 'le', 'les', "d'", "l'", 'et', 'ou', 'en', 'à', 'pour']);

const LARGEUR_DEMI_COLONNE_EM = 8.6;
const LONGUEUR_MAX_OPTION_DEMI = 20;
const TYPES_DEMI_COLONNE = new Set(['date', 'montant', 'entier', 'decimal', 'calcule', 'statut']);

const CLE_CALCUL_MONTANT = /(montant|solde|total|part_|reste|arriere|avance|cout|prix)/i;
const CLE_CALCUL_NON_MONTANT = /(moyenne|pct|pourcent)/i;

/** An amount for presentation: a "montant" field, or a computed field whose key names an amount. */
export function estMontantPresentation(champ: Pick<DefinitionChamp, 'cle' | 'type'>): boolean {
  if (champ.type === 'montant') return true;
  return champ.type === 'calcule' && CLE_CALCUL_MONTANT.test(champ.cle) && !CLE_CALCUL_NON_MONTANT.test(champ.cle);
}

/**
 * The label cut at word boundaries to at most 22 characters. Words are added
 * while the text stays within the limit; once the kept text has 6 characters a
 * word that does not fit ends the cut. A cut shorter than 5 characters is not
 * used; a trailing little word ("de", "et", "pour"...) is dropped.
 */
export function libelleCourtChamp(labelComplet: string): string {
  const texte = labelComplet.charAt(0).toUpperCase() + labelComplet.slice(1);
  if (texte.length <= LONGUEUR_MAX_LABEL) return texte;
  const mots = texte.split(/\s+/).filter((m) => m !== '');
  const gardes = [mots[0]];
  let longueur = mots[0].length;
  for (const mot of mots.slice(1)) {
    if (longueur + 1 + mot.length <= LONGUEUR_MAX_LABEL) {
      gardes.push(mot);
      longueur += 1 + mot.length;
    } else if (longueur >= LONGUEUR_MIN_AVANT_ARRET) {
      break;
    }
  }
  if (longueur < LONGUEUR_MIN_COUPE) return texte;
  if (gardes.length > 1 && MOTS_VIDES_FINAUX.has(gardes[gardes.length - 1].toLowerCase())) gardes.pop();
  return gardes.join(' ');
}

const LARGES = new Set(['M', 'W', '@', '#', '%']);
const CAPITALES_ACCENTUEES = new Set(Array.from('ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ'));
const MINUSCULES_LARGES = new Set(['m', 'w']);
const ETROITS = new Set(Array.from("il1!.,;:'’|()[] "));
const MI_ETROITS = new Set(Array.from('frtj-/'));

/** Estimated width of a text in em, from rough glyph widths of the interface font. */
export function largeurEm(texte: string): number {
  let largeur = 0;
  for (const c of texte) {
    if (LARGES.has(c)) largeur += 0.92;
    else if ((c >= 'A' && c <= 'Z') || CAPITALES_ACCENTUEES.has(c)) largeur += 0.68;
    else if (MINUSCULES_LARGES.has(c)) largeur += 0.78;
    else if (ETROITS.has(c)) largeur += 0.32;
    else if (MI_ETROITS.has(c)) largeur += 0.42;
    else largeur += 0.56;
  }
  return Math.round(largeur * 100) / 100;
}

function placeholderDe(type: string, labelMinuscule: string): string {
  if (type === 'montant') return 'Ex. 25 000';
  if (type === 'entier') return 'Ex. 1';
  if (type === 'textarea') return 'Précisions ou notes (facultatif)';
  return `Saisir ${labelMinuscule}`;
}

function hintDe(type: string, labelMinuscule: string): string {
  if (type === 'montant') return 'Chiffres uniquement (espaces auto)';
  if (type === 'calcule') return 'Calcul automatique en temps réel';
  if (type === 'select' || type === 'statut') return 'Choisir une option';
  if (type === 'textarea') return 'Notes facultatives';
  return `Renseigner : ${labelMinuscule}`;
}

function compatibleDemi(champ: ChampPresente, largeur: number): boolean {
  if (largeur > LARGEUR_DEMI_COLONNE_EM || champ.type === 'reference' || champ.type === 'textarea') return false;
  // An amount shares its row with its currency select: half a phone's width would cut the number.
  if (champ.type === 'montant') return false;
  if (TYPES_DEMI_COLONNE.has(champ.type)) return true;
  if (champ.type === 'select') return (champ.options ?? []).every((o) => o.length <= LONGUEUR_MAX_OPTION_DEMI);
  return champ.type === 'texte' && champ.court === true;
}

export function presentationChamp(champ: ChampPresente, devise: string): PresentationChamp {
  const labelComplet = (champ.libelle ?? '').trim() || champ.cle;
  const court = libelleCourtChamp(labelComplet);
  const labelMinuscule = court.toLowerCase();
  const label = estMontantPresentation(champ) ? `${court} (${devise})` : court;
  const hint = hintDe(champ.type, labelMinuscule);
  const largeurEmEstimee = largeurEm(champ.obligatoire ? `${label} *` : label);
  return {
    labelComplet,
    label,
    placeholder: placeholderDe(champ.type, labelMinuscule),
    hint,
    tooltip: `${labelComplet} — ${hint}`,
    largeurEmEstimee,
    compatibleDemiColonne: compatibleDemi(champ, largeurEmEstimee),
  };
}
