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
  signataireNom: string;
  signataireFonction: string;
}

export const CHAMPS_ASSISTANT_DEFAUT: Readonly<ChampsAssistant> = {
  etape: 1,
  identifiant: 'proprietaire',
  nomOrganisme: '',
  paysCode: 'CG',
  villeSignature: 'Brazzaville',
  signataireNom: '',
  signataireFonction: 'Le Directeur',
};

const CHAMPS_TEXTE = ['identifiant', 'nomOrganisme', 'paysCode', 'villeSignature', 'signataireNom', 'signataireFonction'] as const;

/** The draft's fields laid over the defaults, each only when its stored type is right. */
export function lireBrouillon(stockage: Stockage | null): ChampsAssistant {
  const champs: ChampsAssistant = { ...CHAMPS_ASSISTANT_DEFAUT };
  try {
    const texte = stockage?.getItem(CLE_BROUILLON_ASSISTANT);
    const brouillon = texte ? (JSON.parse(texte) as Record<string, unknown>) : null;
    if (!brouillon || typeof brouillon !== 'object') return champs;
    if (typeof brouillon.etape === 'number') champs.etape = brouillon.etape === 2 ? 2 : 1;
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

/** The first message the submission shows, or null when it may go on. */
export function verifierAssistant(identifiant: string, pin: string): string | null {
  if (!identifiant.trim()) return "L'identifiant Propriétaire est obligatoire.";
  if (!PIN_VALIDE.test(pin)) return 'Le code PIN doit comporter exactement 6 chiffres.';
  return null;
}

export function construireStructure(champs: ChampsAssistant): Structure {
  return {
    nomOrganisme: champs.nomOrganisme.trim() || 'Mon Entreprise',
    niveaux: [],
    ...champsPays(paysParCode(champs.paysCode)),
    villeSignature: champs.villeSignature.trim() || 'Brazzaville',
    signataireTitre: '',
    signataireNom: champs.signataireNom.trim(),
    signataireFonction: champs.signataireFonction.trim() || 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}
