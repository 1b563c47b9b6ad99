// Navigation state of the shell and its transitions, as pure functions: the
// React shell holds one EtatNavigation and performs the side effects (scrolling,
// recounting, window events) that the counters below ask for.
import type { DroitsRole } from '../core/roles';
import { ecranAutorise } from '../core/roles';
import type { IdEcran } from '../core/ecran/contexte';
import type { VueModule } from '../core/ecran/ecran-module';
import { depilerHistorique, empilerHistorique, type Position } from './historique';

export type ActionNavigation =
  | { type: 'ecran'; ecran: Exclude<IdEcran, 'module'>; viderHistorique: boolean }
  | { type: 'module'; moduleId: string; ficheId?: string };

export interface EtatNavigation {
  ecran: IdEcran;
  moduleId: string;
  historique: Position[];
  vueModule: VueModule;
  saisieNonEnregistree: boolean;
  tiroirModules: boolean;
  tiroirPlus: boolean;
  /** A navigation waiting for the answer of the protection dialog. */
  actionEnAttente: ActionNavigation | null;
  /** A record the module screen shows once loaded (opened from the dashboard). */
  ficheAOuvrir: string | null;
  /** Incremented by every navigation that opens a screen: the shell scrolls to the top. */
  ouvertures: number;
  /** Incremented whenever the home screen becomes current: the shell recounts the records. */
  arriveesAccueil: number;
}

export function etatInitial(premierModuleId: string): EtatNavigation {
  return {
    ecran: 'accueil',
    moduleId: premierModuleId,
    historique: [],
    vueModule: 'liste',
    saisieNonEnregistree: false,
    tiroirModules: false,
    tiroirPlus: false,
    actionEnAttente: null,
    ficheAOuvrir: null,
    ouvertures: 0,
    arriveesAccueil: 0,
  };
}

export function positionCourante(etat: EtatNavigation): Position {
  return etat.ecran === 'module' ? { ecran: 'module', moduleId: etat.moduleId } : { ecran: etat.ecran };
}

const fermerTiroirs = (etat: EtatNavigation): EtatNavigation => ({ ...etat, tiroirModules: false, tiroirPlus: false });

/**
 * Asks for a navigation: refused silently (the same state comes back) when the
 * role or the LAN client mode forbids the screen; held behind the protection
 * dialog while the module screen reports unsaved input; applied otherwise.
 */
export function demanderNavigation(
  etat: EtatNavigation,
  action: ActionNavigation,
  droits: DroitsRole,
  clientLan: boolean,
): EtatNavigation {
  if (action.type === 'ecran' && !ecranAutorise(action.ecran, droits, clientLan)) return etat;
  if (etat.ecran === 'module' && etat.saisieNonEnregistree) {
    return { ...fermerTiroirs(etat), actionEnAttente: action };
  }
  return appliquerNavigation(etat, action);
}

export function appliquerNavigation(etat: EtatNavigation, action: ActionNavigation): EtatNavigation {
  const position = positionCourante(etat);
  const commun = {
    ...fermerTiroirs(etat),
    saisieNonEnregistree: false,
    vueModule: 'liste' as VueModule,
    actionEnAttente: null,
    ficheAOuvrir: null,
    ouvertures: etat.ouvertures + 1,
  };
  if (action.type === 'module') {
    return {
      ...commun,
      ficheAOuvrir: action.ficheId ?? null,
      historique: empilerHistorique(etat.historique, position, { ecran: 'module', moduleId: action.moduleId }),
      ecran: 'module',
      moduleId: action.moduleId,
    };
  }
  const versAccueil = action.ecran === 'accueil';
  return {
    ...commun,
    historique:
      action.viderHistorique || versAccueil
        ? []
        : empilerHistorique(etat.historique, position, { ecran: action.ecran }),
    ecran: action.ecran,
    arriveesAccueil: versAccueil ? etat.arriveesAccueil + 1 : etat.arriveesAccueil,
  };
}

/** "Continuer la saisie": the pending navigation is dropped. */
export function continuerSaisie(etat: EtatNavigation): EtatNavigation {
  return { ...etat, actionEnAttente: null };
}

/** "Quitter sans enregistrer": the unsaved input is abandoned and the pending navigation runs. */
export function quitterSansEnregistrer(etat: EtatNavigation): EtatNavigation {
  const action = etat.actionEnAttente;
  const sansSaisie = { ...etat, saisieNonEnregistree: false, actionEnAttente: null };
  return action ? appliquerNavigation(sansSaisie, action) : sansSaisie;
}

/** What the back command closes first, before the module screen and the history get their turn. */
export type EtapeRetour = 'calendrier' | 'protection' | 'sauvegarde' | 'conflits' | 'tiroirs' | 'module';

export interface ContexteRetour {
  calendrierOuvert: boolean;
  sauvegardeOuverte: boolean;
  conflitsEnAttente: boolean;
}

export function etapeRetour(etat: EtatNavigation, contexte: ContexteRetour): EtapeRetour {
  if (contexte.calendrierOuvert) return 'calendrier';
  if (etat.actionEnAttente) return 'protection';
  if (contexte.sauvegardeOuverte) return 'sauvegarde';
  if (contexte.conflitsEnAttente) return 'conflits';
  if (etat.tiroirModules || etat.tiroirPlus) return 'tiroirs';
  return 'module';
}

/** Last step of the back command, once the module screen did not handle it. */
export function retourHistorique(etat: EtatNavigation): EtatNavigation {
  const resultat = depilerHistorique(etat.historique, positionCourante(etat));
  if (!resultat) return etat;
  const { precedente, pile } = resultat;
  const ecran = precedente.ecran as IdEcran;
  return {
    ...etat,
    historique: pile,
    ecran,
    moduleId: ecran === 'module' && precedente.moduleId ? precedente.moduleId : etat.moduleId,
    vueModule: 'liste',
    saisieNonEnregistree: false,
    ficheAOuvrir: null,
    arriveesAccueil: ecran === 'accueil' ? etat.arriveesAccueil + 1 : etat.arriveesAccueil,
  };
}

/** Unlocking shows the home screen and keeps the history as it was. */
export function apresDeverrouillage(etat: EtatNavigation): EtatNavigation {
  return {
    ...fermerTiroirs(etat),
    ecran: 'accueil',
    vueModule: 'liste',
    saisieNonEnregistree: false,
    actionEnAttente: null,
    ouvertures: etat.ouvertures + 1,
    arriveesAccueil: etat.arriveesAccueil + 1,
  };
}
