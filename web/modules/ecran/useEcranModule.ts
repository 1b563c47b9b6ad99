// State and operations of the module screen: records, list criteria, views,
// the record form's state and the dialogs. Components render what this returns.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { messageErreurBase, obtenirBaseLocale, type Fiche } from '../../core/db';
import { stockageLocal } from '../../core/stockage';
import { EVT_RETOUR_MODULE } from '../../core/ecran/evenements';
import type { VueModule } from '../../core/ecran/ecran-module';
import { droitsRole } from '../../core/roles';
import { calculerChamps } from '../../core/catalogue/champs';
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { basculerTri, FILTRE_TOUS, listeVisible, MEMOIRE_VUES_PAGE, texteRechercheFiche, vueInitiale, type MemoireVues } from '../liste';
import {
  ecrireBrouillon,
  ficheAEnregistrer,
  lireBrouillon,
  supprimerBrouillon,
  validerFormulaire,
  valeursFicheExistante,
  valeursNouvelleFiche,
  versionDeBase,
} from '../formulaire';
import { chargerFiches, type TablesLan } from './chargement';
import { CATALOGUE_MODULES } from '../../core/catalogue';
import { annulerSuppression, DELAI_ANNULATION_SUPPRESSION_MS } from '../../core/db/annulation';
import { compterReferencesEntrantes, type ReferencesEntrantes } from '../liste/references-entrantes';
import {
  enregistrerDansModule,
  supprimerDansModule,
  type ContexteEnregistrement,
  type EnvoyeurChangementLan,
  type ResultatEnregistrement,
} from './enregistrement';

export const MESSAGES_ROLE = {
  creation: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modification: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrement: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  suppression: "Votre rôle ne permet pas la suppression d'enregistrements.",
} as const;

/** Records whose searchable text is prepared per idle slice. */
const TRANCHE_PRECHAUFFAGE = 250;

export interface EtatFormulaire {
  /** None for a new record. */
  idEdite?: string;
  versionBase?: number;
  valeurs: ValeursFiche;
  erreurs: Record<string, string>;
  nonEnregistre: boolean;
}

export interface DemandeSuppression {
  ids: string[];
  libelle: string;
  /** Records of other modules that name these ones, per module (filled in once counted). */
  references?: ReferencesEntrantes[];
}

export interface ParametresEcran {
  module: DefinitionModule;
  utilisateur: string;
  role: string;
  modeFormation: boolean;
  clientLan: boolean;
  tablesLan?: TablesLan;
  envoyerChangementLan?: EnvoyeurChangementLan;
  memoireVues?: MemoireVues;
  surVueChangee(vue: VueModule): void;
  surSaisieChangee(nonEnregistree: boolean): void;
  surDonneesChangees(): void;
  ficheAOuvrir?: string | null;
  surFicheOuverte?(): void;
}

export function useEcranModule(p: ParametresEcran) {
  const { module } = p;
  const droits = useMemo(() => droitsRole(p.role), [p.role]);
  const memoire = p.memoireVues ?? MEMOIRE_VUES_PAGE;
  const [initiale] = useState(() => vueInitiale(module, memoire.lire(module.id)));

  const [fiches, setFiches] = useState<Fiche[]>([]);
  const [references, setReferences] = useState<Record<string, Fiche[]>>({});
  const [chargement, setChargement] = useState(true);
  const [recherche, setRecherche] = useState(initiale.recherche);
  const [filtreStatut, setFiltreStatut] = useState(initiale.filtreStatut);
  const [tri, setTri] = useState({ colonne: initiale.triColonne, sens: initiale.triSens });
  const [selection, setSelection] = useState<string[]>([]);
  const [vue, setVue] = useState<VueModule>('liste');
  const [idFicheAffichee, setIdFicheAffichee] = useState<string | null>(null);
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  const [message, setMessage] = useState('');
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const [actionsLigne, setActionsLigne] = useState<string | null>(null);
  const [confirmation, setConfirmation] = useState<DemandeSuppression | null>(null);
  // The records of the last deletion on the main device, while its "Annuler" is offered.
  const [suppressionAnnulable, setSuppressionAnnulable] = useState<Fiche[] | null>(null);
  useEffect(() => {
    if (!suppressionAnnulable) return;
    const minuterie = window.setTimeout(() => setSuppressionAnnulable(null), DELAI_ANNULATION_SUPPRESSION_MS);
    return () => window.clearTimeout(minuterie);
  }, [suppressionAnnulable]);
  const [creationRapide, setCreationRapide] = useState<string | null>(null);
  const [modaleSaisie, setModaleSaisie] = useState(false);
  // One save at a time per form: a second click while the first is written would create a copy.
  const [enregistrementEnCours, setEnregistrementEnCours] = useState(false);
  const enregistrementVerrou = useRef(false);
  const scrollRetour = useRef(initiale.scrollY);
  const [defilementDemande, setDefilementDemande] = useState(0);

  // The latest props and state, for handlers that outlive a render (window events, async saves).
  const proprietes = useRef(p);
  proprietes.current = p;
  const formulaireCourant = useRef(formulaire);
  formulaireCourant.current = formulaire;

  const contexte = useCallback(
    (): ContexteEnregistrement => ({
      base: obtenirBaseLocale(),
      utilisateur: proprietes.current.utilisateur,
      formation: proprietes.current.modeFormation,
      clientLan: proprietes.current.clientLan,
      envoyerChangementLan: proprietes.current.envoyerChangementLan,
    }),
    [],
  );

  // Loads are numbered so that a slow one never overwrites a newer one.
  const numeroChargement = useRef(0);
  const recharger = useCallback(async () => {
    const numero = ++numeroChargement.current;
    setChargement(true);
    try {
      const { base, formation, clientLan } = contexte();
      const resultat = await chargerFiches({ base, formation, clientLan, tablesLan: proprietes.current.tablesLan }, module);
      if (numero !== numeroChargement.current) return;
      setFiches(resultat.fiches);
      setReferences(resultat.references);
    } catch {
      // An unreadable database leaves the list as it was.
    } finally {
      if (numero === numeroChargement.current) setChargement(false);
    }
  }, [contexte, module]);

  useEffect(() => {
    void recharger();
  }, [recharger, p.tablesLan]);

  // The searchable text of every record is prepared in small slices while the page is idle, so
  // that the first keystroke in the search field does not pay for it.
  useEffect(() => {
    let rang = 0;
    let minuterie = 0;
    const tranche = () => {
      const fin = Math.min(fiches.length, rang + TRANCHE_PRECHAUFFAGE);
      for (; rang < fin; rang++) texteRechercheFiche(fiches[rang]);
      if (rang < fiches.length) minuterie = window.setTimeout(tranche, 0);
    };
    minuterie = window.setTimeout(tranche, 0);
    return () => window.clearTimeout(minuterie);
  }, [fiches]);

  // A record asked for by the dashboard opens in the record view once the list is loaded.
  const ficheAOuvrir = p.ficheAOuvrir ?? null;
  useEffect(() => {
    if (ficheAOuvrir === null || chargement) return;
    if (fiches.some((f) => f.id === ficheAOuvrir)) {
      setIdFicheAffichee(ficheAOuvrir);
      setVue('fiche');
    }
    proprietes.current.surFicheOuverte?.();
  }, [ficheAOuvrir, chargement, fiches]);

  // The shell learns the view and whether the form holds unsaved input.
  useEffect(() => {
    proprietes.current.surVueChangee(vue);
  }, [vue]);
  const nonEnregistre = vue === 'formulaire' && formulaire?.nonEnregistre === true;
  useEffect(() => {
    proprietes.current.surSaisieChangee(nonEnregistre);
  }, [nonEnregistre]);

  const ecrireMemoire = useCallback(
    (scrollY: number) =>
      memoire.ecrire(module.id, { recherche, filtreStatut, triColonne: tri.colonne, triSens: tri.sens, scrollY }),
    [memoire, module.id, recherche, filtreStatut, tri],
  );
  useEffect(() => {
    ecrireMemoire(scrollRetour.current);
  }, [ecrireMemoire]);

  const visibles = useMemo(
    () => listeVisible(module, fiches, { recherche, filtreStatut, triColonne: tri.colonne, triSens: tri.sens }),
    [module, fiches, recherche, filtreStatut, tri],
  );

  // A return to the list scrolls back to where the list was left, once it is drawn.
  useLayoutEffect(() => {
    if (defilementDemande > 0) window.scrollTo(0, scrollRetour.current);
  }, [defilementDemande]);

  const memoriserDefilement = () => {
    scrollRetour.current = window.scrollY;
    ecrireMemoire(window.scrollY);
  };

  const retourListe = useCallback(() => {
    setModaleSaisie(false);
    setFormulaire(null);
    setIdFicheAffichee(null);
    setVue('liste');
    setDefilementDemande((n) => n + 1);
  }, []);

  const vueCourante = useRef(vue);
  vueCourante.current = vue;
  const demanderRetourListe = useCallback(() => {
    if (vueCourante.current === 'formulaire' && formulaireCourant.current?.nonEnregistre) setModaleSaisie(true);
    else retourListe();
  }, [retourListe]);

  const ouvrirNouveau = () => {
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_ROLE.creation);
      return;
    }
    memoriserDefilement();
    // A message belongs to the action that made it: the last save's success is not this form's.
    setMessage('');
    const brouillon = lireBrouillon(stockageLocal(), module.id, p.modeFormation);
    setFormulaire({ valeurs: valeursNouvelleFiche(module, brouillon), erreurs: {}, nonEnregistre: false });
    setActionsLigne(null);
    setVue('formulaire');
    window.scrollTo(0, 0);
  };

  const ouvrirEdition = (fiche: Fiche) => {
    setActionsLigne(null);
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_ROLE.modification);
      return;
    }
    if (vue === 'liste') memoriserDefilement();
    setMessage('');
    setFormulaire({
      idEdite: fiche.id,
      versionBase: versionDeBase(fiche),
      valeurs: valeursFicheExistante(module, fiche),
      erreurs: {},
      nonEnregistre: false,
    });
    setVue('formulaire');
    window.scrollTo(0, 0);
  };

  const ouvrirFiche = (fiche: Fiche) => {
    memoriserDefilement();
    setActionsLigne(null);
    setIdFicheAffichee(fiche.id);
    setVue('fiche');
    window.scrollTo(0, 0);
  };

  const changerChamp = useCallback(
    (cle: string, valeur: unknown) => {
      setFormulaire((f) => (f ? { ...f, valeurs: calculerChamps(module, { ...f.valeurs, [cle]: valeur }), nonEnregistre: true } : f));
    },
    [module],
  );

  // A new record's draft follows every change of its form.
  useEffect(() => {
    if (formulaire && formulaire.idEdite === undefined && formulaire.nonEnregistre) {
      ecrireBrouillon(stockageLocal(), module.id, proprietes.current.modeFormation, formulaire.valeurs);
    }
  }, [formulaire, module.id]);

  const enregistrer = useCallback(async (): Promise<boolean> => {
    if (enregistrementVerrou.current) return false;
    enregistrementVerrou.current = true;
    setEnregistrementEnCours(true);
    try {
      return await enregistrerUneFois();
    } finally {
      enregistrementVerrou.current = false;
      setEnregistrementEnCours(false);
    }
    // enregistrerUneFois is declared below and reads only refs and the callbacks listed here.
  }, [module, contexte, recharger, retourListe]);

  async function enregistrerUneFois(): Promise<boolean> {
    const f = formulaireCourant.current;
    if (!f) return false;
    if (!droitsRole(proprietes.current.role).peutEcrire) {
      setMessage(MESSAGES_ROLE.enregistrement);
      return false;
    }
    const valeurs = calculerChamps(module, f.valeurs);
    const erreurs = validerFormulaire(module, valeurs);
    if (Object.keys(erreurs).length > 0) {
      setMessage('');
      setFormulaire((courant) => (courant ? { ...courant, erreurs } : courant));
      setModaleSaisie(false);
      return false;
    }
    setFormulaire((courant) => (courant ? { ...courant, erreurs: {} } : courant));
    const nouvelle = f.idEdite === undefined;
    const resultat: ResultatEnregistrement = await enregistrerDansModule(
      contexte(),
      module.table,
      ficheAEnregistrer(module, valeurs, f.idEdite),
      f.versionBase,
    );
    setModaleSaisie(false);
    if (!resultat.ok) {
      setMessage(resultat.message || 'Enregistrement non appliqué.');
      if (resultat.conflit) retourListe();
      return false;
    }
    if (nouvelle) supprimerBrouillon(stockageLocal(), module.id, proprietes.current.modeFormation);
    // The list is read again first: the message and the list then show together, with the saved record.
    await recharger();
    setMessage(resultat.message || (nouvelle ? 'Enregistrement créé avec succès.' : 'Modifications enregistrées.'));
    retourListe();
    proprietes.current.surDonneesChangees();
    return true;
  }

  // Abandoning means it: the draft goes too, so the next new form starts fresh.
  const abandonner = useCallback(() => {
    if (formulaireCourant.current?.idEdite === undefined) {
      supprimerBrouillon(stockageLocal(), module.id, proprietes.current.modeFormation);
    }
    setModaleSaisie(false);
    retourListe();
  }, [retourListe, module.id]);

  const demanderSuppression = (ids: string[], libelle: string) => {
    setActionsLigne(null);
    if (!droits.peutSupprimer) {
      setMessage(MESSAGES_ROLE.suppression);
      return;
    }
    setConfirmation({ ids, libelle });
    void compterReferences(ids).then((references) =>
      setConfirmation((c) => (c && c.ids === ids ? { ...c, references } : c)),
    );
  };

  /** How many records of other modules name the ones to delete; nothing counted when a table cannot be read. */
  const compterReferences = async (ids: string[]): Promise<ReferencesEntrantes[]> => {
    try {
      const { base, formation, clientLan } = contexte();
      const source = { base, formation, clientLan, tablesLan: proprietes.current.tablesLan };
      const modules = CATALOGUE_MODULES.filter((m) => m.champs.some((c) => c.type === 'reference' && c.reference === module.table));
      const tables: Record<string, Fiche[]> = {};
      for (const m of modules) tables[m.table] = (await chargerFiches(source, m)).fiches;
      return compterReferencesEntrantes(module, fiches.filter((f) => ids.includes(f.id)), modules, tables);
    } catch {
      return [];
    }
  };

  const confirmerSuppression = async () => {
    const demande = confirmation;
    if (!demande || !droitsRole(proprietes.current.role).peutSupprimer) return;
    const supprimees = fiches.filter((f) => demande.ids.includes(f.id));
    const resultat = await supprimerDansModule(contexte(), module.table, demande.ids);
    setConfirmation(null);
    await recharger();
    setMessage(resultat.message);
    // Undo is offered where the records were deleted for good here: the main device, outside training.
    const { clientLan, formation } = contexte();
    setSuppressionAnnulable(resultat.ok && !clientLan && !formation && supprimees.length > 0 ? supprimees : null);
    if (resultat.ok) {
      setSelection((s) => s.filter((id) => !demande.ids.includes(id)));
      if (idFicheAffichee !== null && demande.ids.includes(idFicheAffichee)) retourListe();
      proprietes.current.surDonneesChangees();
    }
  };

  const annulerDerniereSuppression = async () => {
    const fichesSupprimees = suppressionAnnulable;
    setSuppressionAnnulable(null);
    if (!fichesSupprimees) return;
    let texte: string;
    try {
      const n = await annulerSuppression(contexte().base, module.table, fichesSupprimees, proprietes.current.utilisateur);
      texte = `Suppression annulée : ${n} fiche(s) restaurée(s).`;
    } catch (erreur) {
      texte = messageErreurBase(erreur);
    }
    await recharger();
    setMessage(texte);
    proprietes.current.surDonneesChangees();
  };

  const basculerSelection = (id: string) =>
    setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  const toutSelectionne = visibles.length > 0 && visibles.every((f) => selection.includes(f.id));
  const basculerToutSelectionner = () => setSelection(toutSelectionne ? [] : visibles.map((f) => f.id));

  const trierPar = (cle: string) => setTri((t) => basculerTri(t, cle));
  const effacerFiltres = () => {
    setRecherche('');
    setFiltreStatut(FILTRE_TOUS);
  };

  const ouvrirCreationRapide = (cleChamp: string) => {
    if (!droits.peutEcrire) return;
    setCreationRapide(cleChamp);
  };

  /** After a quick creation: lists reloaded, the new label put in the reference field. */
  const apresCreationRapide = async (cleChamp: string, libelle: string, texteMessage: string) => {
    await recharger();
    changerChamp(cleChamp, libelle);
    setCreationRapide(null);
    proprietes.current.surDonneesChangees();
    setMessage(texteMessage);
  };

  // Back requests: the innermost open layer closes; in the bare list the shell goes back.
  const etatRetour = useRef({ modaleSaisie, outilsOuverts, confirmation, creationRapide, actionsLigne, vue });
  etatRetour.current = { modaleSaisie, outilsOuverts, confirmation, creationRapide, actionsLigne, vue };
  useEffect(() => {
    const surRetour = (evenement: Event) => {
      const e = etatRetour.current;
      if (e.modaleSaisie) setModaleSaisie(false);
      else if (e.outilsOuverts) setOutilsOuverts(false);
      else if (e.confirmation) setConfirmation(null);
      else if (e.creationRapide) setCreationRapide(null);
      else if (e.actionsLigne) setActionsLigne(null);
      else if (e.vue !== 'liste') demanderRetourListe();
      else return;
      evenement.preventDefault();
    };
    window.addEventListener(EVT_RETOUR_MODULE, surRetour);
    return () => window.removeEventListener(EVT_RETOUR_MODULE, surRetour);
  }, [demanderRetourListe]);

  const ficheAffichee = idFicheAffichee === null ? undefined : fiches.find((f) => f.id === idFicheAffichee);

  return {
    module,
    droits,
    fiches,
    references,
    chargement,
    visibles,
    recherche,
    setRecherche,
    filtreStatut,
    setFiltreStatut,
    tri,
    trierPar,
    effacerFiltres,
    selection,
    basculerSelection,
    toutSelectionne,
    basculerToutSelectionner,
    vue,
    ficheAffichee,
    formulaire,
    message,
    setMessage,
    outilsOuverts,
    setOutilsOuverts,
    actionsLigne,
    setActionsLigne,
    confirmation,
    setConfirmation,
    creationRapide,
    setCreationRapide,
    modaleSaisie,
    setModaleSaisie,
    ouvrirNouveau,
    ouvrirEdition,
    ouvrirFiche,
    changerChamp,
    enregistrer,
    enregistrementEnCours,
    abandonner,
    demanderRetourListe,
    demanderSuppression,
    confirmerSuppression,
    suppressionAnnulable: suppressionAnnulable !== null,
    annulerDerniereSuppression,
    ouvrirCreationRapide,
    apresCreationRapide,
    contexte,
    recharger,
  };
}

export type EtatEcranModule = ReturnType<typeof useEcranModule>;
