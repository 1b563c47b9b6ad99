// Owner initialisation wizard: its draft in localStorage (never the PIN), its
// checks and the structure record it builds.
import { paysParCode } from '../core/parametres/pays';
import { champsPays, type Structure } from '../core/parametres/structure';
import type { Stockage } from '../core/stockage';
import { PIN_VALIDE } from './deverrouillage';

export const CLE_BROUILLON_ASSISTANT = 'zephal-assistant-draft-v1';

export interface ChampsAssistant {
  etape: 1 | 2;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  /** Set once the user types a city: from then on a change of country leaves it alone. */
  villeSaisie: boolean;
  signataireNom: string;
  signataireFonction: string;
}

export const CHAMPS_ASSISTANT_DEFAUT: Readonly<ChampsAssistant> = {
  etape: 1,
  identifiant: 'proprietaire',
  nomOrganisme: '',
  paysCode: 'CG',
  villeSignature: 'Brazzaville',
  villeSaisie: false,
  signataireNom: '',
  signataireFonction: 'Le Directeur',
};

const CHAMPS_TEXTE = [
  'identifiant',
  'nomOrganisme',
  'paysCode',
  'villeSignature',
  'signataireNom',
  'signataireFonction',
] as const;

/** The draft's fields laid over the defaults, each only when its stored type is right. */
export function lireBrouillon(stockage: Stockage | null): ChampsAssistant {
  const champs: ChampsAssistant = { ...CHAMPS_ASSISTANT_DEFAUT };
  try {
    const texte = stockage?.getItem(CLE_BROUILLON_ASSISTANT);
    const brouillon = texte ? (JSON.parse(texte) as Record<string, unknown>) : null;
    if (!brouillon || typeof brouillon !== 'object') return champs;
    if (typeof brouillon.etape === 'number') champs.etape = brouillon.etape === 2 ? 2 : 1;
    if (typeof brouillon.villeSaisie === 'boolean') champs.villeSaisie = brouillon.villeSaisie;
    for (const cle of CHAMPS_TEXTE) {
      if (typeof brouillon[cle] === 'string') champs[cle] = brouillon[cle] as string;
    }
  } catch {
    // An unreadable draft starts the wizard afresh.
  }
  return champs;
}

export function ecrireBrouillon(stockage: Stockage | null, champs: ChampsAssistant): void {
  try {
    stockage?.setItem(CLE_BROUILLON_ASSISTANT, JSON.stringify(champs));
  } catch {
    // The draft is a convenience only.
  }
}

export function effacerBrouillon(stockage: Stockage | null): void {
  try {
    stockage?.removeItem(CLE_BROUILLON_ASSISTANT);
  } catch {
    // Same as above.
  }
}

export const MESSAGE_PINS_DIFFERENTS = 'Les deux codes PIN ne correspondent pas.';

/**
 * The first message the submission shows, or null when it may go on. The PIN is typed twice: a
 * slip of the finger at creation would otherwise lock the owner out of their own data.
 */
export function verifierAssistant(identifiant: string, pin: string, confirmation: string): string | null {
  if (!identifiant.trim()) return "L'identifiant Propriétaire est obligatoire.";
  if (!PIN_VALIDE.test(pin)) return 'Le code PIN doit comporter exactement 6 chiffres.';
  if (confirmation !== pin) return MESSAGE_PINS_DIFFERENTS;
  return null;
}

/** A change of country: the city of signature follows its capital until the user types one. */
export function changerPaysAssistant(champs: ChampsAssistant, paysCode: string): ChampsAssistant {
  const suivant = { ...champs, paysCode };
  if (!champs.villeSaisie) suivant.villeSignature = paysParCode(paysCode).capitale;
  return suivant;
}

export function construireStructure(champs: ChampsAssistant): Structure {
  return {
    nomOrganisme: champs.nomOrganisme.trim() || 'Mon Entreprise',
    niveaux: [],
    ...champsPays(paysParCode(champs.paysCode)),
    villeSignature: champs.villeSignature.trim() || paysParCode(champs.paysCode).capitale,
    signataireTitre: '',
    signataireNom: champs.signataireNom.trim(),
    signataireFonction: champs.signataireFonction.trim() || 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}
