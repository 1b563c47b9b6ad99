// Entries of the modules drawer, the "Plus" drawer and the sidebar beyond the
// modules themselves: same screens, each menu with its own wording, filtered by
// the role's flags and the LAN client mode.
import type { NomIcone } from '../core/icones';
import { ecranAutorise, type DroitsRole } from '../core/roles';
import type { IdEcran } from '../core/ecran/contexte';

export type Menu = 'modules' | 'plus' | 'laterale';

export interface EntreeMenu {
  ecran: Exclude<IdEcran, 'module'>;
  libelle: string;
  icone: NomIcone;
  testId: string;
}

const ICONES: Record<Exclude<IdEcran, 'module'>, NomIcone> = {
  accueil: 'accueil',
  echeances: 'calendrier',
  modeles: 'inventaire',
  parametres: 'parametres',
  equipe: 'equipe',
  journal: 'journal',
  formation: 'formation',
  aide: 'aide',
  apropos: 'info',
};

const LIBELLES: Record<Menu, Array<[Exclude<IdEcran, 'module'>, string]>> = {
  modules: [
    ['modeles', 'Modèles de préparation'],
    ['parametres', 'Paramètres'],
    ['equipe', 'Équipe & Wi-Fi'],
    ['journal', 'Journal SHA-256'],
    ['formation', 'Formation'],
    ['aide', 'Aide interactive'],
    ['apropos', 'À propos'],
  ],
  plus: [
    ['accueil', 'Tableau de bord'],
    ['echeances', 'Échéances'],
    ['modeles', 'Modèles de préparation'],
    ['parametres', 'Paramètres'],
    ['equipe', 'Équipe & Wi-Fi'],
    ['journal', 'Audit SHA-256'],
    ['formation', 'Formation'],
    ['aide', 'Aide'],
    ['apropos', 'À propos'],
  ],
  laterale: [
    ['modeles', 'Modèles'],
    ['equipe', 'Équipe'],
    ['journal', 'Audit'],
    ['formation', 'Formation'],
    ['aide', 'Aide'],
    ['apropos', 'À propos'],
  ],
};

const PREFIXES: Record<Menu, string> = { modules: 'drawer', plus: 'plus', laterale: 'nav' };

export function entreesMenu(menu: Menu, droits: DroitsRole, clientLan: boolean): EntreeMenu[] {
  return LIBELLES[menu]
    .filter(([ecran]) => ecranAutorise(ecran, droits, clientLan))
    .map(([ecran, libelle]) => ({ ecran, libelle, icone: ICONES[ecran], testId: `${PREFIXES[menu]}-${ecran}` }));
}
