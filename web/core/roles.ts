// Roles of an account and the permission flags derived from them. The LAN host
// applies the same role names on its side; the front end hides what a role may
// not use and each guarded operation checks its flag again.

export type Role = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

export interface DroitsRole {
  peutEcrire: boolean;
  peutSupprimer: boolean;
  peutGererEquipe: boolean;
  peutGererParametres: boolean;
  peutVoirAudit: boolean;
}

const DROITS: Record<Role, DroitsRole> = {
  proprietaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: true,
    peutGererParametres: true,
    peutVoirAudit: true,
  },
  gestionnaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: true,
  },
  operateur: {
    peutEcrire: true,
    peutSupprimer: false,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: false,
  },
  lecteur: {
    peutEcrire: false,
    peutSupprimer: false,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: false,
  },
};

const LIBELLES: Record<Role, string> = {
  proprietaire: 'Propriétaire',
  gestionnaire: 'Gestionnaire',
  operateur: 'Opérateur',
  lecteur: 'Lecteur',
};

/** Any stored text that is not a known role counts as a reader. */
export function normaliserRole(role: unknown): Role {
  return typeof role === 'string' && Object.prototype.hasOwnProperty.call(DROITS, role) ? (role as Role) : 'lecteur';
}

export function droitsRole(role: unknown): DroitsRole {
  return { ...DROITS[normaliserRole(role)] };
}

export function libelleRole(role: unknown): string {
  return LIBELLES[normaliserRole(role)];
}

/** Roles the owner may give a new collaborator, in the order they are offered. */
export const CHOIX_ROLES_COLLABORATEUR: ReadonlyArray<{ valeur: Role; libelle: string }> = [
  { valeur: 'gestionnaire', libelle: 'Gestionnaire (écriture + suppression + audit)' },
  { valeur: 'operateur', libelle: 'Opérateur (saisie, sans suppression)' },
  { valeur: 'lecteur', libelle: 'Lecteur (consultation seule)' },
];

/** Screens that only some roles may open, and never a LAN client. */
export type EcranGarde = 'equipe' | 'journal' | 'parametres';

const DRAPEAU_ECRAN: Record<EcranGarde, keyof DroitsRole> = {
  equipe: 'peutGererEquipe',
  journal: 'peutVoirAudit',
  parametres: 'peutGererParametres',
};

/** Whether a screen may be opened (and rendered) under a permission set. */
export function ecranAutorise(ecran: string, droits: DroitsRole, clientLan: boolean): boolean {
  // Templates live on the main device only: a LAN client has no copy of them.
  if (ecran === 'modeles') return !clientLan;
  if (!Object.prototype.hasOwnProperty.call(DRAPEAU_ECRAN, ecran)) return true;
  if (clientLan) return false;
  return droits[DRAPEAU_ECRAN[ecran as EcranGarde]];
}
