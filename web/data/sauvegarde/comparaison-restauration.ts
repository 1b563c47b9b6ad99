// What a backup holds against what the database holds, shown before a restore
// replaces the one by the other: records per module and the time of the newest
// change on each side. A database changed after the backup was made would lose
// those changes, so the restore asks for an explicit confirmation then.
import { CATALOGUE_MODULES } from '../../core/catalogue';

export interface LigneResume {
  module: string;
  /** Records on the backup's side, null when the backup does not hold the module (it is then left as it is). */
  sauvegarde: number | null;
  base: number;
}

export interface ResumeRestauration {
  lignes: LigneResume[];
  /** ISO time of the newest change on each side, null when a side holds no dated record. */
  derniereModificationSauvegarde: string | null;
  derniereModificationBase: string | null;
  /** The database holds a change newer than anything in the backup: confirmation required. */
  baseplusRecente: boolean;
}

function plusRecente(fiches: readonly unknown[]): string | null {
  let max: string | null = null;
  for (const f of fiches) {
    const t = typeof f === 'object' && f !== null ? (f as { modifie_le?: unknown }).modifie_le : undefined;
    if (typeof t === 'string' && !Number.isNaN(Date.parse(t)) && (max === null || Date.parse(t) > Date.parse(max)))
      max = t;
  }
  return max;
}

const max = (a: string | null, b: string | null) =>
  a === null ? b : b === null ? a : Date.parse(a) >= Date.parse(b) ? a : b;

/**
 * Compares the decrypted backup with the stored tables. Only the tables the backup holds are replaced,
 * so only their records count on the database's side for the "newer" question.
 */
export function resumerRestauration(
  contenu: Record<string, unknown>,
  tablesBase: Readonly<Record<string, readonly unknown[]>>,
): ResumeRestauration {
  let dateSauvegarde: string | null = null;
  let dateBase: string | null = null;
  const lignes = CATALOGUE_MODULES.map((m) => {
    const recues = Array.isArray(contenu[m.table]) ? (contenu[m.table] as unknown[]) : null;
    const stockees = tablesBase[m.table] ?? [];
    if (recues) {
      dateSauvegarde = max(dateSauvegarde, plusRecente(recues));
      dateBase = max(dateBase, plusRecente(stockees));
    }
    return { module: m.nom, sauvegarde: recues ? recues.length : null, base: stockees.length };
  });
  // A backup without any dated record still has its own export time.
  if (
    dateSauvegarde === null &&
    typeof contenu.exporte_le === 'string' &&
    !Number.isNaN(Date.parse(contenu.exporte_le))
  ) {
    dateSauvegarde = contenu.exporte_le;
  }
  const baseplusRecente =
    dateBase !== null && (dateSauvegarde === null || Date.parse(dateBase) > Date.parse(dateSauvegarde));
  return {
    lignes,
    derniereModificationSauvegarde: dateSauvegarde,
    derniereModificationBase: dateBase,
    baseplusRecente,
  };
}

/** "sauvegarde-avant-restauration-{ms}.zephal.json": the copy of the database written before a restore. */
export function nomSauvegardeSecurite(ms: number): string {
  return `sauvegarde-avant-restauration-${ms}.zephal.json`;
}

export const MESSAGES_RESTAURATION = {
  annulee: "Restauration annulée : la base n'a pas été modifiée.",
  securiteImpossible: (raison: string) =>
    `La sauvegarde de sécurité de la base actuelle n'a pas pu être écrite (${raison}) : restauration annulée, rien n'a changé.`,
  confirmationRequise:
    'La base contient des modifications plus récentes que la sauvegarde : confirmez leur remplacement.',
} as const;
