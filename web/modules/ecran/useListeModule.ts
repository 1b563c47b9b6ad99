// The module screen's list: records read from the database (or the LAN snapshot), list criteria kept
// in the view memory, selection, and the scroll position to come back to.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { obtenirBaseLocale, type Fiche } from '../../core/db';
import type { DefinitionModule } from '../../core/catalogue/types';
import {
  basculerTri,
  FILTRE_TOUS,
  listeVisible,
  MEMOIRE_VUES_PAGE,
  texteRechercheFiche,
  vueInitiale,
  type MemoireVues,
} from '../liste';
import { chargerFiches, type SourceFiches, type TablesLan } from './chargement';

/** Records whose searchable text is prepared per idle slice. */
const TRANCHE_PRECHAUFFAGE = 250;

export interface ParametresListe {
  module: DefinitionModule;
  formation: boolean;
  clientLan: boolean;
  tablesLan?: TablesLan;
  memoireVues?: MemoireVues;
}

export function useListeModule({ module, formation, clientLan, tablesLan, memoireVues }: ParametresListe) {
  const memoire = memoireVues ?? MEMOIRE_VUES_PAGE;
  const [initiale] = useState(() => vueInitiale(module, memoire.lire(module.id)));
  const [fiches, setFiches] = useState<Fiche[]>([]);
  const [references, setReferences] = useState<Record<string, Fiche[]>>({});
  const [chargement, setChargement] = useState(true);
  const [recherche, setRecherche] = useState(initiale.recherche);
  const [filtreStatut, setFiltreStatut] = useState(initiale.filtreStatut);
  const [tri, setTri] = useState({ colonne: initiale.triColonne, sens: initiale.triSens });
  const [selection, setSelection] = useState<string[]>([]);
  const scrollRetour = useRef(initiale.scrollY);
  const [defilementDemande, setDefilementDemande] = useState(0);

  // A reload asked by a save that was sent before the LAN tables changed must read the tables of the
  // moment it runs, never those of the render that started the save: it would put the old list back.
  // Set while rendering, so that a reload started between a render and its effects already sees them.
  const tablesCourantes = useRef(tablesLan);
  tablesCourantes.current = tablesLan;

  /** Where the records come from: the database, or the LAN snapshot on a LAN client. */
  const source = useCallback(
    (): SourceFiches => ({ base: obtenirBaseLocale(), formation, clientLan, tablesLan: tablesCourantes.current }),
    [formation, clientLan],
  );

  // Loads are numbered so that a slow one never overwrites a newer one.
  const numeroChargement = useRef(0);
  const recharger = useCallback(async () => {
    const numero = ++numeroChargement.current;
    setChargement(true);
    try {
      const resultat = await chargerFiches(source(), module);
      if (numero !== numeroChargement.current) return;
      setFiches(resultat.fiches);
      setReferences(resultat.references);
    } catch {
      // An unreadable database leaves the list as it was.
    } finally {
      if (numero === numeroChargement.current) setChargement(false);
    }
  }, [source, module]);

  /** The record a save just stored, first (the most recently modified); a load under way is dropped. */
  const placerEnregistree = useCallback((fiche: Fiche) => {
    ++numeroChargement.current;
    setChargement(false);
    setFiches((courantes) => [fiche, ...courantes.filter((f) => f.id !== fiche.id)]);
  }, []);

  // A new LAN snapshot (or the main device's "collaborators' changes applied" signal) reloads.
  useEffect(() => {
    void recharger();
  }, [recharger, tablesLan]);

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
  const revenirAuDefilement = useCallback(() => setDefilementDemande((n) => n + 1), []);

  const basculerSelection = (id: string) =>
    setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  const toutSelectionne = visibles.length > 0 && visibles.every((f) => selection.includes(f.id));
  const basculerToutSelectionner = () => setSelection(toutSelectionne ? [] : visibles.map((f) => f.id));
  const deselectionner = (ids: string[]) => setSelection((s) => s.filter((id) => !ids.includes(id)));

  const trierPar = (cle: string) => setTri((t) => basculerTri(t, cle));
  const effacerFiltres = () => {
    setRecherche('');
    setFiltreStatut(FILTRE_TOUS);
  };

  return {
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
    deselectionner,
    source,
    recharger,
    placerEnregistree,
    memoriserDefilement,
    revenirAuDefilement,
  };
}

export type ListeModule = ReturnType<typeof useListeModule>;
