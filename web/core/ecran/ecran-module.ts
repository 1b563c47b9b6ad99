// What the shell hands the module screen (built in web/modules/). The shell
// renders it through the component registered in ecrans.tsx.

export type VueModule = 'liste' | 'formulaire' | 'fiche';

export interface ProprietesEcranModule {
  moduleId: string;
  /** Identifier of the acting user, for the journal. */
  utilisateur: string;
  role: string;
  modeFormation: boolean;
  clientLan: boolean;
  /**
   * Changes with every navigation that opens the module (its menu entry included, and the navigation
   * that "Quitter sans enregistrer" lets through): the screen starts again on its list, form closed.
   */
  ouverture?: number;
  /** A record to show once the list is loaded (opened from the dashboard); absent or unknown ids show the list. */
  ficheAOuvrir?: string | null;
  /** The record asked for was shown, or is not there: the shell forgets the request. */
  surFicheOuverte?(): void;
  surVueChangee(vue: VueModule): void;
  surSaisieChangee(nonEnregistree: boolean): void;
  surDonneesChangees(): void;
  /** "S'entraîner sur ce formulaire": training mode on, this module current. */
  surEntrainement(moduleId: string): void;
}
