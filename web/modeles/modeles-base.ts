// Templates and their application against the local database. Applying writes every record through
// `enregistrerFiche` inside one transaction (records, tombstones, journal), so that a failure leaves
// the trip as it was; undoing deletes exactly the records it created, as one action.
import { nouvelUuid } from '../core/crypto/aleatoire';
import {
  enregistrerFiche,
  maintenantIso,
  messageErreurBase,
  supprimerFiches,
  type BaseLocale,
  type Fiche,
} from '../core/db';
import { MODULE_SANTE } from '../core/catalogue/module4';
import { MODULE_VISA } from '../core/catalogue/module2';
import { texteSur } from '../core/catalogue/texte-sur';
import { ACTIONS_JOURNAL } from '../core/journal/journal-actions';
import { ajouterJournal } from '../core/journal/journal';
import type { DroitsRole } from '../core/roles';
import { planifierApplication, type PlanApplication } from './application';
import { lireModele, modelesValides, type ModelePreparation } from './modele';
import { MODELES_DEPART } from './modeles-depart';
import type { ModeleImporte } from './fichier-modeles';

export const CIBLE_JOURNAL_MODELES = 'modeles_preparation';

/** The owner and managers change templates; everyone else reads them. */
export const peutGererModeles = (droits: DroitsRole) => droits.peutEcrire && droits.peutSupprimer;

export const MESSAGE_DROIT_MODELES = 'Seuls le propriétaire et les gestionnaires modifient les modèles.';
export const MESSAGE_DROIT_APPLIQUER = "Votre rôle ne permet pas d'ajouter des fiches.";

export type Resultat<T = undefined> = { ok: true; valeur: T; message: string } | { ok: false; message: string };

/** Templates written by the users, by name. */
export async function lireModelesUtilisateur(base: BaseLocale): Promise<ModelePreparation[]> {
  const modeles = modelesValides(await base.modeles_preparation.toArray());
  return modeles.sort((a, b) => a.nom.localeCompare(b.nom, 'fr'));
}

/** The starter templates, then the users' own. */
export async function lireTousLesModeles(base: BaseLocale): Promise<ModelePreparation[]> {
  return [...MODELES_DEPART, ...(await lireModelesUtilisateur(base))];
}

/** Creates or replaces a template (a starter template is saved as a new copy); journalled. */
export async function enregistrerModele(
  base: BaseLocale,
  brut: unknown,
  droits: DroitsRole,
  utilisateur: string,
): Promise<Resultat<ModelePreparation>> {
  if (!peutGererModeles(droits)) return { ok: false, message: MESSAGE_DROIT_MODELES };
  const lu = lireModele(brut);
  if (!lu.ok) return { ok: false, message: lu.erreur };
  const depart = MODELES_DEPART.some((m) => m.id === lu.valeur.id);
  const id = !lu.valeur.id || depart ? nouvelUuid() : lu.valeur.id;
  try {
    const modele = await base.transaction('rw', [base.modeles_preparation, base.journal], async () => {
      const stocke = await base.modeles_preparation.get(id);
      const version = (Number(stocke?.version_enregistrement) || 0) + 1;
      const { est_depart: _depart, ...champs } = lu.valeur;
      const m: ModelePreparation = { ...champs, id, version_enregistrement: version, modifie_le: maintenantIso() };
      await base.modeles_preparation.put({ ...m });
      await ajouterJournal(
        base,
        utilisateur,
        stocke ? ACTIONS_JOURNAL.MODIFICATION : ACTIONS_JOURNAL.CREATION,
        `${CIBLE_JOURNAL_MODELES}:${id}`,
        `version=${version}`,
      );
      return m;
    });
    return { ok: true, valeur: modele, message: `Modèle « ${modele.nom} » enregistré.` };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}

export async function supprimerModele(
  base: BaseLocale,
  id: string,
  droits: DroitsRole,
  utilisateur: string,
): Promise<Resultat> {
  if (!peutGererModeles(droits)) return { ok: false, message: MESSAGE_DROIT_MODELES };
  try {
    await base.transaction('rw', [base.modeles_preparation, base.journal], async () => {
      await base.modeles_preparation.delete(id);
      await ajouterJournal(
        base,
        utilisateur,
        ACTIONS_JOURNAL.SUPPRESSION_GROUPEE,
        CIBLE_JOURNAL_MODELES,
        `nb=1;id=${id}`,
      );
    });
    return { ok: true, valeur: undefined, message: 'Modèle supprimé.' };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}

/** The trip's records in the two modules a template fills; training records only in training mode. */
export async function lireFichesDuVoyage(
  base: BaseLocale,
  codeVoyage: string,
  formation = false,
): Promise<{ pieces: Fiche[]; preparatifs: Fiche[] }> {
  const pieces = base.tableModule(MODULE_VISA.table);
  const preparatifs = base.tableModule(MODULE_SANTE.table);
  const retenue = (f: Fiche) => formation || f.est_formation !== true;
  return base.transaction('r', [pieces, preparatifs], async () => ({
    pieces: (await pieces.where('code_voyage').equals(codeVoyage).toArray()).filter(retenue),
    preparatifs: (await preparatifs.where('code_voyage').equals(codeVoyage).toArray()).filter(retenue),
  }));
}

/** What an application created, to undo it. */
export interface Application {
  codeVoyage: string;
  ids: { dossiers_visa: string[]; sante_bagages: string[] };
}

/**
 * Creates the plan's records in one transaction. The trip's records are read again inside it: what
 * another write (a collaborator's change pulled meanwhile) added since the preview is not created twice.
 */
export async function appliquerModele(
  base: BaseLocale,
  modele: ModelePreparation,
  voyage: Record<string, unknown>,
  titulaires: readonly string[],
  utilisateur: string,
  droits: DroitsRole,
  formation = false,
): Promise<Resultat<Application>> {
  if (!droits.peutEcrire) return { ok: false, message: MESSAGE_DROIT_APPLIQUER };
  const codeVoyage = texteSur(voyage.code_voyage).trim();
  if (codeVoyage === '') return { ok: false, message: 'Le voyage n’a pas de code : enregistrez-le d’abord.' };
  const pieces = base.tableModule(MODULE_VISA.table);
  const preparatifs = base.tableModule(MODULE_SANTE.table);
  try {
    const application = await base.transaction('rw', [pieces, preparatifs, base.journal, base.meta], async () => {
      const existantes = await lireFichesDuVoyage(base, codeVoyage, formation);
      const plan: PlanApplication = planifierApplication({ modele, voyage, titulaires, ...existantes });
      const ids: Application['ids'] = { dossiers_visa: [], sante_bagages: [] };
      for (const ligne of plan.lignes) {
        if (!ligne.fiche) continue;
        const fiche = await enregistrerFiche(base, ligne.table, ligne.fiche, utilisateur, formation);
        ids[ligne.table].push(fiche.id);
      }
      if (!formation) {
        await ajouterJournal(
          base,
          utilisateur,
          ACTIONS_JOURNAL.CREATION,
          `${CIBLE_JOURNAL_MODELES}:${modele.id}`,
          `voyage=${codeVoyage};pieces=${ids.dossiers_visa.length};preparatifs=${ids.sante_bagages.length}`,
        );
      }
      return { codeVoyage, ids };
    });
    const n = application.ids.dossiers_visa.length + application.ids.sante_bagages.length;
    const message =
      n === 0
        ? `Rien à ajouter : le voyage ${codeVoyage} contient déjà tout le modèle.`
        : `Modèle « ${modele.nom} » appliqué : ${application.ids.dossiers_visa.length} pièce(s) visa et ${application.ids.sante_bagages.length} préparatif(s) ajoutés.`;
    return { ok: true, valeur: application, message };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}

/**
 * Deletes what one application created (records, tombstones, journal) in one transaction. A record
 * changed since (by this user or a collaborator) is kept: undoing must not lose that work.
 */
export async function annulerApplication(
  base: BaseLocale,
  application: Application,
  utilisateur: string,
): Promise<Resultat<number>> {
  const pieces = base.tableModule(MODULE_VISA.table);
  const preparatifs = base.tableModule(MODULE_SANTE.table);
  const intactes = async (store: typeof pieces, ids: readonly string[]) =>
    (await store.bulkGet([...ids]))
      .filter((f): f is Fiche => f !== undefined && Number(f.version_enregistrement) === 1)
      .map((f) => f.id);
  try {
    const n = await base.transaction('rw', [pieces, preparatifs, base.journal, base.meta], async () => {
      const a = await supprimerFiches(
        base,
        MODULE_VISA.table,
        await intactes(pieces, application.ids.dossiers_visa),
        utilisateur,
      );
      const b = await supprimerFiches(
        base,
        MODULE_SANTE.table,
        await intactes(preparatifs, application.ids.sante_bagages),
        utilisateur,
      );
      return a + b;
    });
    const gardees = application.ids.dossiers_visa.length + application.ids.sante_bagages.length - n;
    const suite = gardees > 0 ? ` ${gardees} fiche(s) modifiée(s) depuis, conservée(s).` : '';
    return { ok: true, valeur: n, message: `Application annulée : ${n} fiche(s) retirée(s).${suite}` };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}

/** Stores the templates of a file in one transaction: a template already here (same id) is replaced. */
export async function importerModeles(
  base: BaseLocale,
  modeles: readonly ModeleImporte[],
  droits: DroitsRole,
  utilisateur: string,
): Promise<Resultat<number>> {
  if (!peutGererModeles(droits)) return { ok: false, message: MESSAGE_DROIT_MODELES };
  try {
    await base.transaction('rw', [base.modeles_preparation, base.journal], async () => {
      const maintenant = maintenantIso();
      for (const m of modeles) {
        const id = m.id === '' || MODELES_DEPART.some((d) => d.id === m.id) ? nouvelUuid() : m.id;
        const stocke = await base.modeles_preparation.get(id);
        const version = (Number(stocke?.version_enregistrement) || 0) + 1;
        await base.modeles_preparation.put({ ...m, id, version_enregistrement: version, modifie_le: maintenant });
      }
      await ajouterJournal(
        base,
        utilisateur,
        ACTIONS_JOURNAL.CREATION,
        CIBLE_JOURNAL_MODELES,
        `import=${modeles.length}`,
      );
    });
    return { ok: true, valeur: modeles.length, message: `${modeles.length} modèle(s) importé(s).` };
  } catch (erreur) {
    return { ok: false, message: messageErreurBase(erreur) };
  }
}
