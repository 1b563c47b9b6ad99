// The organisation settings ("structure" record): identity printed on every
// document and the currency label of every amount.
import type { TauxEnregistre } from '../devises/taux';
import { paysParCode, type Pays } from './pays';

export interface Structure {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
  /** "Numéro WhatsApp par défaut": recipient of record summaries; none unless the organisation sets one. */
  numeroWhatsAppDefaut?: string;
  /** Exchange rates to the organisation's currency, newest wins per currency; absent in older settings. */
  tauxChange?: TauxEnregistre[];
}

export const STRUCTURE_PAR_DEFAUT: Readonly<Structure> = Object.freeze({
  nomOrganisme: 'Mon Entreprise',
  niveaux: [],
  paysCode: 'CG',
  devise: 'FCFA',
  mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
  villeSignature: 'Brazzaville',
  signataireTitre: '',
  signataireNom: '',
  signataireFonction: 'Le Responsable',
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
});

/** The defaults with the fields of a stored or received object laid over them. */
export function structureEnUsage(stockee: unknown): Structure {
  const base: Structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
  if (!stockee || typeof stockee !== 'object' || Array.isArray(stockee)) return base;
  return { ...base, ...(stockee as Partial<Structure>) };
}

/** The fields a change of country sets; text typed in the mentions is replaced. */
export function champsPays(pays: Pays): Pick<Structure, 'paysCode' | 'devise' | 'mentionsDroite'> {
  return {
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`,
  };
}

export function changerPays(structure: Structure, code: string): Structure {
  return { ...structure, ...champsPays(paysParCode(code)) };
}
