// Marking an evaluation and the rules of the stored training result: the best
// mark is kept, and the dates and the reference, once set, never change.
import { dateDuJour } from '../core/dates/dates';
import { IDENTITE_PRODUIT } from '../core/identite';
import type { Question } from './questions';
import type { Echec } from '../core/resultat';

export const SEUIL_REUSSITE = 14;
export const NOTE_MAX = 20;
export const POINTS_PAR_BONNE_REPONSE = 4;
export const NOMBRE_QUESTIONS = 5;

export const MESSAGE_REPONSES_INCOMPLETES = "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.";

export type EtatFormation = 'reussi' | 'en_cours';

/** A record of the `formation` store: one per learner and module. */
export interface ResultatFormation {
  /** "{learner}::{module id}". */
  id: string;
  /** The learner's full name. */
  apprenant_id: string;
  module_id: string;
  etat: EtatFormation;
  /** Best mark so far, out of 20. */
  note: number;
  /** JJ/MM/AAAA of the first pass. */
  date_reussite?: string;
  /** JJ/MM/AAAA the certificate was first delivered (the first pass). */
  date_delivrance?: string;
  reference: string;
}

/** What the training screen knows of one module for the learner. */
export interface SuiviModule {
  note?: number;
  dateReussite?: string;
  dateDelivrance?: string;
  reference?: string;
}

export function idResultat(apprenant: string, moduleId: string): string {
  return `${apprenant}::${moduleId}`;
}

const quatreDerniersChiffres = (ms: number) =>
  String(Math.trunc(Math.abs(ms)))
    .padStart(4, '0')
    .slice(-4);

/** "CERT-VIZ-MODULE1-7879": product prefix, module id in upper case, last four digits of the time in ms. */
export function referenceCertificat(moduleId: string, ms: number): string {
  return `CERT-${IDENTITE_PRODUIT.prefixeProduit}-${moduleId.toUpperCase()}-${quatreDerniersChiffres(ms)}`;
}

/** "DIPL-VIZ-1234", made anew each time the diploma is opened. */
export function referenceDiplome(ms: number): string {
  return `DIPL-${IDENTITE_PRODUIT.prefixeProduit}-${quatreDerniersChiffres(ms)}`;
}

export const estReussi = (note: number | undefined): boolean => typeof note === 'number' && note >= SEUIL_REUSSITE;

const texte = (valeur: unknown): string | undefined =>
  typeof valeur === 'string' && valeur !== '' ? valeur : undefined;

/**
 * The learner's results by module id, from every row of the `formation` store:
 * rows of other learners and rows without a text `module_id` are skipped; a
 * mark that is not a number counts as none.
 */
export function suiviParModule(lignes: readonly unknown[], apprenant: string): Record<string, SuiviModule> {
  const suivi: Record<string, SuiviModule> = {};
  for (const ligne of lignes) {
    if (typeof ligne !== 'object' || ligne === null) continue;
    const r = ligne as Record<string, unknown>;
    if (r.apprenant_id !== apprenant || typeof r.module_id !== 'string') continue;
    suivi[r.module_id] = {
      note: typeof r.note === 'number' && Number.isFinite(r.note) ? r.note : undefined,
      dateReussite: texte(r.date_reussite),
      dateDelivrance: texte(r.date_delivrance),
      reference: texte(r.reference),
    };
  }
  return suivi;
}

/** Number of modules passed among the given ids. */
export function modulesReussis(suivi: Readonly<Record<string, SuiviModule>>, ids: readonly string[]): number {
  return ids.filter((id) => estReussi(suivi[id]?.note)).length;
}

export interface EntreeNotation {
  apprenant: string;
  moduleId: string;
  moduleNom: string;
  questions: readonly Question[];
  /** The chosen option per question, in question order; undefined when unanswered. */
  reponses: readonly (number | undefined)[];
  /** What is stored for this learner and module, if anything. */
  stocke?: SuiviModule;
  maintenant: Date;
}

export type IssueNotation =
  Echec | { ok: true; note: number; bonnes: number; reussie: boolean; resultat: ResultatFormation; message: string };

/**
 * Marks an attempt (4 points per right answer) and returns the record to
 * store: the best of the stored mark and this one, the stored reference or a
 * new one, and the pass dates set at the first pass only. The message speaks
 * of this attempt's mark.
 */
export function noterEvaluation(e: EntreeNotation): IssueNotation {
  const repondues = e.questions.filter((_q, i) => typeof e.reponses[i] === 'number').length;
  if (e.questions.length < NOMBRE_QUESTIONS || repondues < e.questions.length) {
    return { ok: false, message: MESSAGE_REPONSES_INCOMPLETES };
  }
  const bonnes = e.questions.filter((q, i) => e.reponses[i] === q.bonneIndex).length;
  const note = bonnes * POINTS_PAR_BONNE_REPONSE;
  const meilleure = Math.max(e.stocke?.note ?? 0, note);
  const aujourdhui = dateDuJour(e.maintenant);
  const reussite = meilleure >= SEUIL_REUSSITE;

  const resultat: ResultatFormation = {
    id: idResultat(e.apprenant, e.moduleId),
    apprenant_id: e.apprenant,
    module_id: e.moduleId,
    etat: reussite ? 'reussi' : 'en_cours',
    note: meilleure,
    reference: e.stocke?.reference ?? referenceCertificat(e.moduleId, e.maintenant.getTime()),
  };
  const dateReussite = e.stocke?.dateReussite ?? (reussite ? aujourdhui : undefined);
  const dateDelivrance = e.stocke?.dateDelivrance ?? (reussite ? aujourdhui : undefined);
  if (dateReussite !== undefined) resultat.date_reussite = dateReussite;
  if (dateDelivrance !== undefined) resultat.date_delivrance = dateDelivrance;

  const reussie = note >= SEUIL_REUSSITE;
  const message = reussie
    ? `Évaluation réussie pour « ${e.moduleNom} » : ${note}/20 (${bonnes}/5 bonnes réponses). Certificat officiel débloqué !`
    : `Note obtenue : ${note}/20 (${bonnes}/5). Le seuil requis est de ${SEUIL_REUSSITE}/20 — relisez le guide et réessayez.`;
  return { ok: true, note, bonnes, reussie, resultat, message };
}
