// The layers of the module screen (view, tools panel, row actions, dialogs) as one state with one
// reducer, so that a back request can close the innermost open layer without reading stale values.
import type { VueModule } from '../../core/ecran/ecran-module';
import type { ReferencesEntrantes } from '../liste/references-entrantes';

export interface DemandeSuppression {
  ids: string[];
  libelle: string;
  /** Records of other modules that name these ones, per module (filled in once counted). */
  references?: ReferencesEntrantes[];
}

export interface Couches {
  vue: VueModule;
  idFicheAffichee: string | null;
  outilsOuverts: boolean;
  /** The record whose row actions are open. */
  actionsLigne: string | null;
  confirmation: DemandeSuppression | null;
  /** The reference field whose quick creation is open. */
  creationRapide: string | null;
  /** "Modifications non enregistrées" asked before leaving the form. */
  modaleSaisie: boolean;
}

export type Couche = 'modaleSaisie' | 'outils' | 'confirmation' | 'creationRapide' | 'actionsLigne' | 'vue';

export type ActionCouches =
  | { type: 'liste' }
  | { type: 'formulaire' }
  | { type: 'fiche'; id: string }
  | { type: 'outils'; ouverts: boolean | 'basculer' }
  | { type: 'actions-ligne'; id: string | null }
  | { type: 'basculer-actions-ligne'; id: string }
  | { type: 'confirmation'; demande: DemandeSuppression | null }
  | { type: 'references-comptees'; ids: string[]; references: ReferencesEntrantes[] }
  | { type: 'creation-rapide'; cle: string | null }
  | { type: 'modale-saisie'; ouverte: boolean }
  | { type: 'fermer'; couche: Exclude<Couche, 'vue'> };

export const COUCHES_INITIALES: Couches = {
  vue: 'liste',
  idFicheAffichee: null,
  outilsOuverts: false,
  actionsLigne: null,
  confirmation: null,
  creationRapide: null,
  modaleSaisie: false,
};

export function reduireCouches(c: Couches, a: ActionCouches): Couches {
  switch (a.type) {
    case 'liste':
      return { ...c, vue: 'liste', idFicheAffichee: null, modaleSaisie: false };
    case 'formulaire':
      return { ...c, vue: 'formulaire', actionsLigne: null };
    case 'fiche':
      return { ...c, vue: 'fiche', idFicheAffichee: a.id, actionsLigne: null };
    case 'outils':
      return { ...c, outilsOuverts: a.ouverts === 'basculer' ? !c.outilsOuverts : a.ouverts };
    case 'actions-ligne':
      return { ...c, actionsLigne: a.id };
    case 'basculer-actions-ligne':
      return { ...c, actionsLigne: c.actionsLigne === a.id ? null : a.id };
    case 'confirmation':
      return { ...c, confirmation: a.demande, actionsLigne: a.demande ? null : c.actionsLigne };
    case 'references-comptees':
      // Counted for a request that is still the open one only.
      return c.confirmation && c.confirmation.ids === a.ids
        ? { ...c, confirmation: { ...c.confirmation, references: a.references } }
        : c;
    case 'creation-rapide':
      return { ...c, creationRapide: a.cle };
    case 'modale-saisie':
      return { ...c, modaleSaisie: a.ouverte };
    case 'fermer':
      return fermerCouche(c, a.couche);
  }
}

function fermerCouche(c: Couches, couche: Exclude<Couche, 'vue'>): Couches {
  switch (couche) {
    case 'modaleSaisie':
      return { ...c, modaleSaisie: false };
    case 'outils':
      return { ...c, outilsOuverts: false };
    case 'confirmation':
      return { ...c, confirmation: null };
    case 'creationRapide':
      return { ...c, creationRapide: null };
    case 'actionsLigne':
      return { ...c, actionsLigne: null };
  }
}

/** The innermost open layer, which a back request closes; null in the bare list (the shell goes back). */
export function coucheInterieure(c: Couches): Couche | null {
  if (c.modaleSaisie) return 'modaleSaisie';
  if (c.outilsOuverts) return 'outils';
  if (c.confirmation) return 'confirmation';
  if (c.creationRapide) return 'creationRapide';
  if (c.actionsLigne) return 'actionsLigne';
  if (c.vue !== 'liste') return 'vue';
  return null;
}
