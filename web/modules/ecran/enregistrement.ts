// The module screen's save and delete paths, used by the record form, the
// quick-creation dialog and the CSV import. On the main device (and in training
// mode) they write through the record model; on a LAN client they send changes
// to the main device through the LAN change sender, the seam that the LAN
// client mode provides.
import { texteSur } from '../../core/catalogue/typage';
import { nouvelUuid } from '../../core/crypto/aleatoire';
import {
  enregistrerFiche,
  messageErreurBase,
  supprimerFiches,
  maintenantIso,
  type BaseLocale,
  type Fiche,
} from '../../core/db';
import type { ValeursFiche } from '../../core/catalogue/types';

/** A change sent to the main device. */
export type ChangementLan =
  | { type: 'upsert'; table: string; record: Fiche; base_version: number; base?: Fiche }
  | { type: 'delete'; table: string; id: string };

/** How the main device (or the device's offline queue) answered a change. */
export interface IssueChangementLan {
  statut: 'accepte' | 'hors_ligne' | 'conflit' | 'refuse';
  message?: string;
  /** The record as the main device stored it, when it says. */
  fiche?: Fiche;
}

export type EnvoyeurChangementLan = (changement: ChangementLan) => Promise<IssueChangementLan>;

export interface ContexteEnregistrement {
  base: BaseLocale;
  /** Identifier written into the journal. */
  utilisateur: string;
  formation: boolean;
  clientLan: boolean;
  /** On a LAN client only. */
  envoyerChangementLan?: EnvoyeurChangementLan;
}

export interface ResultatEnregistrement {
  ok: boolean;
  fiche?: Fiche;
  /** Empty when the caller's own success text applies. */
  message: string;
  conflit: boolean;
}

export const MESSAGES_LAN = {
  conflit: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.',
  horsLigne: 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.',
  refus: "Enregistrement refusé par l'appareil maître.",
  refusSuppression: "Suppression refusée par l'appareil maître.",
} as const;

const passeParLan = (c: ContexteEnregistrement) => c.clientLan && !c.formation;

function texteNonVide(valeur: unknown): string | undefined {
  return texteSur(valeur) === '' ? undefined : texteSur(valeur);
}

/** The record a LAN client sends: complete with its identity, version and times. */
export function ficheLan(fiche: ValeursFiche, versionBase: number | undefined, maintenant: string): Fiche {
  return {
    ...fiche,
    id: texteNonVide(fiche.id) ?? nouvelUuid(),
    op_uuid: texteNonVide(fiche.op_uuid) ?? nouvelUuid(),
    version_enregistrement: (versionBase ?? 0) + 1,
    cree_le: texteNonVide(fiche.cree_le) ?? maintenant,
    modifie_le: maintenant,
    est_exemple: fiche.est_exemple === true,
    est_formation: false,
  };
}

async function envoyer(c: ContexteEnregistrement, changement: ChangementLan): Promise<IssueChangementLan> {
  if (!c.envoyerChangementLan) return { statut: 'refuse' };
  try {
    return await c.envoyerChangementLan(changement);
  } catch (erreur) {
    return { statut: 'refuse', message: erreur instanceof Error ? erreur.message : undefined };
  }
}

/**
 * Saves a record of a module table; `versionBase` is the edited record's version (none for a new
 * record) and `base` the record as it was when the edit started, with which the main device merges
 * the change field by field when the record changed meanwhile.
 */
/** A save over a record another window changed since the form opened. */
export const MESSAGE_FUSION_LOCALE =
  'Modifications enregistrées. Les changements faits entre-temps dans une autre fenêtre sont conservés sur les autres champs.';

export async function enregistrerDansModule(
  c: ContexteEnregistrement,
  table: string,
  fiche: ValeursFiche,
  versionBase?: number,
  base?: Fiche,
): Promise<ResultatEnregistrement> {
  if (passeParLan(c)) {
    const record = ficheLan(fiche, versionBase, maintenantIso());
    const issue = await envoyer(c, { type: 'upsert', table, record, base_version: versionBase ?? 0, base });
    switch (issue.statut) {
      case 'conflit':
        return { ok: false, message: issue.message || MESSAGES_LAN.conflit, conflit: true };
      case 'hors_ligne':
        return { ok: true, fiche: record, message: issue.message || MESSAGES_LAN.horsLigne, conflit: false };
      case 'accepte':
        return { ok: true, fiche: issue.fiche ?? record, message: issue.message ?? '', conflit: false };
      default:
        return { ok: false, message: issue.message || MESSAGES_LAN.refus, conflit: false };
    }
  }
  try {
    const stockee = await enregistrerFiche(c.base, table, fiche, c.utilisateur, c.formation, base);
    const ailleurs =
      base !== undefined && Number(stockee.version_enregistrement) > Number(base.version_enregistrement) + 1;
    return { ok: true, fiche: stockee, message: ailleurs ? MESSAGE_FUSION_LOCALE : '', conflit: false };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur), conflit: false };
  }
}

export interface ResultatSuppression {
  ok: boolean;
  message: string;
}

export const messageSuppression = (n: number) => `${n} élément(s) supprimé(s) définitivement.`;

/** Deletes records of a module table for good (one change per id, in order, on a LAN client). */
export async function supprimerDansModule(
  c: ContexteEnregistrement,
  table: string,
  ids: readonly string[],
): Promise<ResultatSuppression> {
  if (passeParLan(c)) {
    for (const id of ids) {
      const issue = await envoyer(c, { type: 'delete', table, id });
      if (issue.statut !== 'accepte' && issue.statut !== 'hors_ligne') {
        return { ok: false, message: issue.message || MESSAGES_LAN.refusSuppression };
      }
    }
    return { ok: true, message: messageSuppression(ids.length) };
  }
  try {
    await supprimerFiches(c.base, table, ids, c.utilisateur);
    return { ok: true, message: messageSuppression(ids.length) };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}
