// What the shell gives the screens it renders, through one React context.
import { createContext, useContext } from 'react';
import type { PreferencesFormulaire } from '../parametres/preferences-formulaire';
import type { Structure } from '../parametres/structure';
import type { Compte } from '../compte';
import type { DroitsRole } from '../roles';
import type { Theme } from '../theme';

/** The screens of the application; their titles and navigation rules are in the application's screen catalogue. */
export type IdEcran =
  | 'accueil'
  | 'module'
  | 'echeances'
  | 'modeles'
  | 'parametres'
  | 'equipe'
  | 'journal'
  | 'formation'
  | 'aide'
  | 'apropos';

export interface ResultatOperation {
  ok: boolean;
  message: string;
}

export interface ValeurShell {
  compte: Compte | null;
  /** Identifier written into the journal: the current account's, else "proprietaire". */
  utilisateur: string;
  droits: DroitsRole;
  clientLan: boolean;
  modeTelephone: boolean;
  /** The organisation settings in use (defaults with the stored fields laid over them). */
  structure: Structure;
  definirStructure(structure: Structure): void;
  enregistrerStructure(structure: Structure, message?: string): Promise<ResultatOperation>;
  theme: Theme;
  basculerTheme(): void;
  preferencesFormulaire: PreferencesFormulaire;
  changerPreferencesFormulaire(preferences: PreferencesFormulaire): void;
  ouvrirEcran(ecran: Exclude<IdEcran, 'module'>, viderHistorique?: boolean): void;
  ouvrirModule(moduleId: string): void;
  /** Opens a module on one of its records (the record view), as `ouvrirModule` otherwise. */
  ouvrirFiche(moduleId: string, ficheId: string): void;
  retour(): void;
  /** Non-training records of each module, examples included. */
  comptages: Readonly<Record<string, number>>;
  recompter(): Promise<void>;
  /** Reads the accounts again (known accounts of the PIN screen), after the team screen changed one. */
  rafraichirComptes(): Promise<void>;
  modeFormation: boolean;
  /** "S'entraîner en mode formation": training mode on, then the module opens. */
  entrainerSurModule(moduleId: string): void;
}

export const ContexteShell = createContext<ValeurShell | null>(null);

export function useShell(): ValeurShell {
  const valeur = useContext(ContexteShell);
  if (!valeur) throw new Error('useShell hors du shell');
  return valeur;
}
