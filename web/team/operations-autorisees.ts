// The team and sync operations as the screens call them: each checks the acting
// role itself, so that a control shown by mistake, or a call from another part
// of the application, cannot write what the role may not. The Owner manages the
// team and exchanges sync packages; nobody does on a LAN client's page.
import type { BaseLocale } from '../core/db';
import type { Compte } from '../core/compte';
import { droitsRole } from '../core/roles';
import { exporterPaquet, importerPaquet, type EnregistrerTexte, type ResultatImport } from '../data/sync';
import type { SaisieCollaborateur } from './collaborateurs';
import { basculerActif, creerCollaborateur, reinviter, verifierCode, type ResultatEquipe } from './operations-equipe';

export const MESSAGE_ROLE_EQUIPE = "Votre rôle ne permet pas de gérer l'équipe.";
export const MESSAGE_ROLE_SYNC = 'Votre rôle ne permet pas d’échanger des paquets de synchronisation.';

/** Who acts: the role of the open account, and whether the page is a LAN client's. */
export interface Acteur {
  role: unknown;
  clientLan: boolean;
}

const gereEquipe = (a: Acteur) => !a.clientLan && droitsRole(a.role).peutGererEquipe;
const refus = (message: string) => ({ ok: false as const, message });

export const operationsEquipe = {
  creerCollaborateur: (
    a: Acteur,
    base: BaseLocale,
    saisie: SaisieCollaborateur,
    utilisateur: string,
    adresse: string,
  ): Promise<ResultatEquipe> =>
    gereEquipe(a)
      ? creerCollaborateur(base, saisie, utilisateur, adresse)
      : Promise.resolve(refus(MESSAGE_ROLE_EQUIPE)),
  reinviter: (a: Acteur, base: BaseLocale, compte: Compte, adresse: string): Promise<ResultatEquipe> =>
    gereEquipe(a) ? reinviter(base, compte, adresse) : Promise.resolve(refus(MESSAGE_ROLE_EQUIPE)),
  verifierCode: (a: Acteur, base: BaseLocale, saisie: string): Promise<ResultatEquipe> =>
    gereEquipe(a) ? verifierCode(base, saisie) : Promise.resolve(refus(MESSAGE_ROLE_EQUIPE)),
  basculerActif: async (a: Acteur, base: BaseLocale, compte: Compte, utilisateur: string) =>
    gereEquipe(a)
      ? { ok: true as const, resultat: await basculerActif(base, compte, utilisateur) }
      : refus(MESSAGE_ROLE_EQUIPE),
  exporterPaquet: (a: Acteur, base: BaseLocale, enregistrer: EnregistrerTexte) =>
    gereEquipe(a) ? exporterPaquet(base, enregistrer) : Promise.resolve(refus(MESSAGE_ROLE_SYNC)),
  importerPaquet: (a: Acteur, base: BaseLocale, texte: string, utilisateur: string): Promise<ResultatImport> =>
    gereEquipe(a)
      ? importerPaquet(base, texte, utilisateur)
      : Promise.resolve({ ...refus(MESSAGE_ROLE_SYNC), conflits: [] }),
};
